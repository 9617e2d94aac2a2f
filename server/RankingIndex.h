#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lakeside::server {

// Players in ranking order (points, then total fish weight, both descending; ties by id)
// in an order-statistic tree: a page at any offset and a player's position cost O(log n).
class RankingIndex {
public:
    RankingIndex();
    ~RankingIndex();
    RankingIndex(RankingIndex&&) noexcept;
    RankingIndex& operator=(RankingIndex&&) noexcept;

    void Update(const std::string& id, int points, double totalWeight);
    void Remove(const std::string& id);
    bool Contains(const std::string& id) const { return keys_.count(id) > 0; }
    size_t size() const { return keys_.size(); }

    // Ids of the players at 0-based positions [offset, offset + limit).
    std::vector<std::string> Page(size_t offset, size_t limit) const;
    // 1-based position, or nullopt for a player not ranked.
    std::optional<size_t> PositionOf(const std::string& id) const;

    struct Key {
        int points;
        double weight;
        std::string id;
    };

private:
    struct Tree;
    std::unique_ptr<Tree> tree_;
    std::unordered_map<std::string, Key> keys_;
};

}  // namespace lakeside::server
