/*
 * Builds the messages that follow a taken daily record, one for the taker and possibly one for the
 * former holder.
 */
#include "server/DailyRecordBook.h"

namespace lakeside::server {

DailyRecordBook::Outcome DailyRecordBook::Taken(const Holder& who, const protocol::SendFishData& fish,
                                                const std::string& previousId, const std::string& previousName) {
    Outcome out;
    out.isRecord = true;
    out.toSender = {fish.fishID, fish.weight, previousId.empty() ? std::string("NO") : previousName};
    // Players who beat their own record still get toSender, but no "beaten" message about
    // themselves.
    if (!previousId.empty() && previousId != who.id) {
        out.beatenPlayer = previousId;
        out.toBeaten = {fish.fishID, fish.weight, who.name};
    }
    return out;
}

}  // namespace lakeside::server
