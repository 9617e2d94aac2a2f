#pragma once
#include "server/AdaptiveMutex.h"
#include "server/RankingBoard.h"
#include "server/RankingIndex.h"

namespace lakeside::server {

// The ranking of a single process: the order-statistic tree under its own lock.
class LocalRankingBoard : public RankingBoard {
public:
    void Update(Row row) override;
    void Remove(const std::string& id) override;
    void AppendPage(size_t offset, size_t limit, std::string& out) override;
    Place PlaceOf(const std::string& id) override;

private:
    AdaptiveMutex mutex_;
    RankingIndex ranking_;
};

}  // namespace lakeside::server
