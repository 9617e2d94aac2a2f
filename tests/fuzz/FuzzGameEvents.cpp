// libFuzzer target: any frame a server may send, through the game's side of the wire: the
// Engine.IO and Socket.IO decoding of the client, the payload records the handlers read and
// the checks they make before anything reaches the profile.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/ServerValueRules.h"
#include "online/protocol/ProtocolEvents.h"
#include "online/protocol/ProtocolRecords.h"
#include "platform/json/JsonCodec.h"
#include "platform/json/JsonHelper.h"
#include "platform/json/JsonReader.h"
#include "platform/net/EngineIo.h"
#include "platform/net/SocketIo.h"
#include "platform/net/WireError.h"

using namespace lakeside;
using namespace lakeside::protocol;
namespace ev = ProtocolEvents;

namespace {
template <class T>
std::vector<T> Array(const std::string& text) {
    return JsonHelper::FromJson<T>(JsonHelper::fixJson(text));
}

// What the game's handler of that event reads from its text.
void Handle(const std::string& name, const std::string& text) {
    const int64_t clock = 1'800'000'000;
    if (name == ev::ON_LOGIN_DATA) (void)ServerValueRules::RefuseLoginData(json::FromText<OnGetDataLogin>(text), 60);
    else if (name == ev::GET_UNIX_TIME) (void)ServerValueRules::RefuseClock(std::atoll(text.c_str()), clock);
    else if (name == ev::USER_DOWNLOAD_RECORDS_MESSAGES) (void)ServerValueRules::RefuseRecordMessages(Array<RecordsMessageEntry>(text), 24);
    else if (name == ev::USER_DOWNLOAD_RECORDS) (void)Array<RecordsEntry>(text);
    else if (name == ev::USER_DOWNLOAD_RECORDS_TIMES) (void)ServerValueRules::RefuseRoundEnd(json::FromText<RecordsTime>(text).timeEnd, clock);
    else if (name == ev::USER_SET_RECORD || name == ev::USER_BEATEN_RECORD) (void)json::FromText<NewRecordData>(text);
    else if (name == ev::USER_JOIN_TOURNAMENT) (void)ServerValueRules::RefuseEntryFee(json::FromText<TournamentJoinedData>(text));
    else if (name == ev::USER_GET_CURRENT_TOURNAMENT) (void)json::FromText<TournamentData>(text);
    else if (name == ev::USER_GET_RANKINGS) (void)Array<RankingEntry>(text);
    else if (name == ev::USER_GET_MY_RANKING) (void)json::FromText<GetMyRankingData>(text);
    else if (name == ev::USER_CATCH_FISH) (void)json::FromText<PlayerCatchFishInfoData>(text);
    else if (name == ev::USER_GET_PRIVATE_TOURNAMENTS && text != ev::NOT_AVAILABLE) (void)Array<PrivateTournamentData>(text);
    else if (name == ev::USER_GET_PRIVATE_TOURNAMENT_DATA_BY_ID) (void)json::FromText<PrivateTournamentParticipantsData>(text);
    else if (name == ev::USER_LOGIN_SECRET) (void)json::FromText<LoginSecretData>(text);
    else if (name == ev::USER_LOAD_CLOUD_GAME || name == ev::USER_SAVE_CLOUD_GAME) (void)json::FromText<CloudGameResult>(text);
}

// Events the fuzzer may not spell out itself: the first byte of a short input names one.
const char* const kEvents[] = {ev::ON_LOGIN_DATA, ev::GET_UNIX_TIME, ev::USER_DOWNLOAD_RECORDS_MESSAGES,
                               ev::USER_DOWNLOAD_RECORDS, ev::USER_DOWNLOAD_RECORDS_TIMES, ev::USER_SET_RECORD,
                               ev::USER_JOIN_TOURNAMENT, ev::USER_GET_CURRENT_TOURNAMENT, ev::USER_GET_RANKINGS,
                               ev::USER_GET_MY_RANKING, ev::USER_CATCH_FISH, ev::USER_GET_PRIVATE_TOURNAMENTS,
                               ev::USER_GET_PRIVATE_TOURNAMENT_DATA_BY_ID, ev::USER_LOGIN_SECRET, ev::USER_LOAD_CLOUD_GAME};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        if (data[0] & 0x80) {
            // A whole frame as the client reads it off the socket.
            auto p = EngineIo::Decode(input);
            if (p.type != EngineIoType::Message) return 0;
            auto sp = SocketIo::Decode(p.data);
            if (sp.type != SocketIoType::Event) return 0;
            auto e = SocketIo::ParseEvent(sp.data);
            Handle(e.name, e.FirstArgText());
        } else {
            // A payload for one chosen event.
            Handle(kEvents[data[0] % (sizeof kEvents / sizeof kEvents[0])], input);
        }
    } catch (const std::exception&) {
        // The game drops an event whose handler throws, as here.
    }
    return 0;
}
