#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"

namespace lakeside {

// A strip through points, drawn as a ribbon that faces the camera (fishing line, rod guides).
class LineRenderer : public Component {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;   // false: points are in the object's local space
    float startWidth = 0.01f;
    float endWidth = 0.01f;
    std::vector<float> widths;   // per point; when sized like positions it wins over start/end
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    std::shared_ptr<Material> material = std::make_shared<Material>();

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n) { positions.resize(n < 0 ? 0 : size_t(n), Vector3(0)); }
    void SetPosition(int index, const Vector3& p);  // out of range is ignored
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }

    float WidthAt(int index) const;
    Color ColorAt(int index) const;
    Vector3 WorldPoint(int index) const;
};

}  // namespace lakeside
