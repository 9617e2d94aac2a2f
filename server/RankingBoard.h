#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lakeside::server {

// Where the ranking lives: in this process, or shared by several processes. The order is the
// same everywhere: points, then total fish weight, both descending; ties by id, byte by byte.
class RankingBoard {
public:
    struct Row {
        std::string id;
        int points = 0;
        double totalWeight = 0;
        std::string text;  // the row as a ranking page shows it
    };
    struct Place {
        size_t total = 0;                 // ranked players
        std::optional<size_t> position;   // 1-based; none for a player not ranked
    };

    virtual ~RankingBoard() = default;
    virtual void Update(Row row) = 0;
    // Many at once (start-up); the default places them one by one.
    virtual void UpdateMany(std::vector<Row> rows) {
        for (auto& r : rows) Update(std::move(r));
    }
    virtual void Remove(const std::string& id) = 0;
    // The rows of positions [offset, offset + limit) appended to out, separated by commas.
    virtual void AppendPage(size_t offset, size_t limit, std::string& out) = 0;
    virtual Place PlaceOf(const std::string& id) = 0;
};

}  // namespace lakeside::server
