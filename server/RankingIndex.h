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
// Each player may carry the text its page row is shown as, so a page is copied out in one
// pass without looking anything else up.
class RankingIndex {
public:
    RankingIndex();
    ~RankingIndex();
    RankingIndex(RankingIndex&&) noexcept;
    RankingIndex& operator=(RankingIndex&&) noexcept;

    // Keeps the player's row text.
    void Update(const std::string& id, int points, double totalWeight);
    void Update(const std::string& id, int points, double totalWeight, std::string row);
    void Remove(const std::string& id);
    bool Contains(const std::string& id) const { return entries_.count(id) > 0; }
    size_t size() const { return entries_.size(); }

    // Ids of the players at 0-based positions [offset, offset + limit).
    std::vector<std::string> Page(size_t offset, size_t limit) const;
    // The rows of the same players appended to out, separated by commas; returns how many.
    size_t AppendPage(size_t offset, size_t limit, std::string& out) const;
    // 1-based position, or nullopt for a player not ranked.
    std::optional<size_t> PositionOf(const std::string& id) const;

private:
    struct Entry {
        int points = 0;
        double weight = 0;
        std::string row;
    };
    struct Tree;
    Entry& Place(const std::string& id, int points, double totalWeight);

    std::unique_ptr<Tree> tree_;
    // The tree orders pointers to these keys: map nodes never move.
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace lakeside::server
