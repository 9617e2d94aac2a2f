/*
 * Passes each call to the ranking index while holding mutex_, so a page is never built while an
 * update is changing the index.
 */
#include "server/LocalRankingBoard.h"

#include <mutex>

namespace lakeside::server {

void LocalRankingBoard::Update(Row row) {
    std::lock_guard lock(mutex_);
    ranking_.Update(row.id, row.points, row.totalWeight, std::move(row.text));
}

void LocalRankingBoard::Remove(const std::string& id) {
    std::lock_guard lock(mutex_);
    ranking_.Remove(id);
}

void LocalRankingBoard::AppendPage(size_t offset, size_t limit, std::string& out) {
    std::lock_guard lock(mutex_);
    ranking_.AppendPage(offset, limit, out);
}

RankingBoard::Place LocalRankingBoard::PlaceOf(const std::string& id) {
    std::lock_guard lock(mutex_);
    // Both values are read under one lock, so the size and the position describe the same ranking.
    return {ranking_.size(), ranking_.PositionOf(id)};
}

}  // namespace lakeside::server
