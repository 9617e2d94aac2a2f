/*
 * Moves a tile with the pointer and restores its parent and its place in the list when the drag
 * ends. dragging_ is shared by all tiles and counts the drags in progress; isOnDrag makes each
 * tile add and take away one at most.
 */
#include "equipment/DraggableItem.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace lakeside {

void DraggableItem::OnBeginDrag(const PointerEventData& e) {
    orginalParent = transform->parent();
    orginalSlibingIndex = transform->GetSiblingIndex();
    if (rootTransform) transform->SetParent(rootTransform);
    transform->SetAsLastSibling();
    auto* group = GetComponent<CanvasGroup>();
    if (!group) group = gameObject->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;  // the slot underneath must receive the drop
    if (!isOnDrag) ++dragging_;
    isOnDrag = true;
    transform->SetPosition(Vector3(e.position, 0));
}

void DraggableItem::OnDrag(const PointerEventData& e) { transform->SetPosition(Vector3(e.position, 0)); }

void DraggableItem::OnEndDrag(const PointerEventData&) {
    if (orginalParent) {
        transform->SetParent(orginalParent);
        transform->SetSiblingIndex(orginalSlibingIndex);
    }
    if (auto* group = GetComponent<CanvasGroup>()) group->blocksRaycasts = true;
    if (isOnDrag) --dragging_;
    isOnDrag = false;
}

// A drop can destroy the tile before OnEndDrag reaches it; without this the count would stay above
// zero.
void DraggableItem::OnDestroy() {
    if (isOnDrag) --dragging_;
    isOnDrag = false;
}

bool DraggableItem::AnyOnDrag() { return dragging_ > 0; }

}  // namespace lakeside
