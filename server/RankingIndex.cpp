/*
 * Keeps two views of the same players in step: a hash map from id to entry, and an order-statistic
 * tree whose keys point at the map's id strings. A change finds the player in the map, takes the
 * old key out of the tree and inserts the new one. Pages walk the tree from a given rank, and a
 * position comes from counting the keys ahead of the player's own. Nothing here locks, so threads
 * sharing an index must take turns.
 */
#include "server/RankingIndex.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

namespace lakeside::server {

namespace {
struct TreeKey {
    int points;
    double weight;
    const std::string* id;
};
struct Before {
    bool operator()(const TreeKey& a, const TreeKey& b) const {
        if (a.points != b.points) return a.points > b.points;
        if (a.weight != b.weight) return a.weight > b.weight;
        return *a.id < *b.id;
    }
};
}  // namespace

struct RankingIndex::Tree {
    __gnu_pbds::tree<TreeKey, const Entry*, Before, __gnu_pbds::rb_tree_tag, __gnu_pbds::tree_order_statistics_node_update> t;
};

RankingIndex::RankingIndex() : tree_(std::make_unique<Tree>()) {}
RankingIndex::~RankingIndex() = default;
RankingIndex::RankingIndex(RankingIndex&&) noexcept = default;
RankingIndex& RankingIndex::operator=(RankingIndex&&) noexcept = default;

RankingIndex::Entry& RankingIndex::Place(const std::string& id, int points, double totalWeight) {
    // NaN would break the ordering the tree relies on.
    if (totalWeight != totalWeight) totalWeight = 0;
    auto [it, created] = entries_.try_emplace(id);
    Entry& e = it->second;
    if (!created) {
        if (e.points == points && e.weight == totalWeight) return e;
        // The entry still holds the old values here, and the tree can find the old node only by
        // them; assigning the new ones first would leave that node behind.
        tree_->t.erase(TreeKey{e.points, e.weight, &it->first});
    }
    e.points = points;
    e.weight = totalWeight;
    tree_->t.insert({TreeKey{points, totalWeight, &it->first}, &e});
    return e;
}

void RankingIndex::Update(const std::string& id, int points, double totalWeight) { Place(id, points, totalWeight); }

void RankingIndex::Update(const std::string& id, int points, double totalWeight, std::string row) {
    Place(id, points, totalWeight).row = std::move(row);
}

void RankingIndex::Remove(const std::string& id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // The tree goes first: its comparison reads the id through a pointer into the map node that
    // the next line frees.
    tree_->t.erase(TreeKey{it->second.points, it->second.weight, &it->first});
    entries_.erase(it);
}

std::vector<std::string> RankingIndex::Page(size_t offset, size_t limit) const {
    std::vector<std::string> out;
    if (offset >= entries_.size()) return out;
    auto it = tree_->t.find_by_order(offset);
    for (size_t n = 0; n < limit && it != tree_->t.end(); ++n, ++it) out.push_back(*it->first.id);
    return out;
}

size_t RankingIndex::AppendPage(size_t offset, size_t limit, std::string& out) const {
    if (offset >= entries_.size()) return 0;
    auto it = tree_->t.find_by_order(offset);
    size_t n = 0;
    for (; n < limit && it != tree_->t.end(); ++n, ++it) {
        if (n) out += ',';
        out += it->second->row;
    }
    return n;
}

std::optional<size_t> RankingIndex::PositionOf(const std::string& id) const {
    auto it = entries_.find(id);
    if (it == entries_.end()) return std::nullopt;
    // order_of_key counts the keys that sort strictly before this one, so the leader gets 0 + 1 =
    // 1.
    return tree_->t.order_of_key(TreeKey{it->second.points, it->second.weight, &it->first}) + 1;
}

}  // namespace lakeside::server
