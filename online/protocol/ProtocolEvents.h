/*
 * Holds the names of the messages that the game and the server exchange, grouped by who sends
 * them. Both sides have to use the same spelling, odd ones included, since a name changed on one
 * side alone no longer matches. The constants are plain C strings, so a received name must be
 * compared by its text: == between two pointers compares addresses.
 */
#pragma once

namespace lakeside::ProtocolEvents {

// Sent by the game.
inline constexpr const char* USER_LOGING = "USER_LOGING";
// Many requests share their stem with an answer in the server's group that adds USER_, as
// GET_RANKINGS and USER_GET_RANKINGS do. The rule has exceptions, so look the answer's name up
// instead of building it from the request.
inline constexpr const char* GET_UNIX_TIME = "GET_UNIX_TIME";
inline constexpr const char* GET_RECORDS_MESSAGE = "GET_RECORDS_MESSAGE";
// One of the exceptions: the records names in the server's group say DOWNLOAD where the requests
// say GET.
inline constexpr const char* GET_RECORDS = "GET_RECORDS";
inline constexpr const char* GET_RECORDS_TIMES = "GET_RECORDS_TIMES";
inline constexpr const char* CLEAR_RECORDS_MESSAGE = "CLEAR_RECORDS_MESSAGE";
inline constexpr const char* CHECK_FISH_FOR_RECORD = "CHECK_FISH_FOR_RECORD";
inline constexpr const char* UPDATE_PLAYER_DATA = "UPDATE_PLAYER_DATA";
inline constexpr const char* GET_CURRENT_TOURNAMENT = "GET_CURRENT_TOURNAMENT";
inline constexpr const char* GET_TOURNAMENT_DATA_BY_ID = "GET_TOURNAMENT_DATA_BY_ID";
inline constexpr const char* JOIN_TOURNAMENT = "JOIN_TOURNAMENT";
inline constexpr const char* GET_TOURNAMENT_PARTICIPANTS = "GET_TOURNAMENT_PARTICIPANTS";
// Public and private tournaments have separate fish messages. The private fish record also carries
// a playerType, so the two payloads are not interchangeable.
inline constexpr const char* SEND_TOURNAMENT_FISH = "SEND_TOURNAMENT_FISH";
// The game could not take the fee of a join the server granted; the server gives the seat back.
inline constexpr const char* LEAVE_TOURNAMENT = "LEAVE_TOURNAMENT";
inline constexpr const char* GET_RANKINGS = "GET_RANKINGS";
inline constexpr const char* GET_MY_RANKING = "GET_MY_RANKING";
inline constexpr const char* SET_FISH_RANKING = "SET_FISH_RANKING";
inline constexpr const char* SET_POINTS_RANKING = "SET_POINTS_RANKING";
inline constexpr const char* GET_PRIVATE_TOURNAMENTS = "GET_PRIVATE_TOURNAMENTS";
inline constexpr const char* CREATE_PRIVATE_TOURNAMENT = "CREATE_PRIVATE_TOURNAMENT";
// The plural is part of the name, though the window for a waiting room cancels with a single
// tournament id.
inline constexpr const char* DELETE_PRIVATE_TOURNAMENTS = "DELETE_PRIVATE_TOURNAMENTS";
inline constexpr const char* JOIN_PRIVATE_TOURNAMENT = "JOIN_PRIVATE_TOURNAMENT";
inline constexpr const char* GET_PRIVATE_TOURNAMENT_PARTICIPANTS = "GET_PRIVATE_TOURNAMENT_PARTICIPANTS";
inline constexpr const char* SEND_PRIVATE_TOURNAMENT_FISH = "SEND_PRIVATE_TOURNAMENT_FISH";
// The name-check result record uses 0 for a free name and 1 for a taken one, so zero is the good
// outcome.
inline constexpr const char* CHECK_PLAYER_NAME = "CHECK_PLAYER_NAME";
// The account's cloud slots (the saved game "PlayerData").
inline constexpr const char* SAVE_CLOUD_GAME = "SAVE_CLOUD_GAME";
// Reading a slot that was never written is not a failure: the result record then has result 0 with
// found false, so test both before using the data.
inline constexpr const char* LOAD_CLOUD_GAME = "LOAD_CLOUD_GAME";
inline constexpr const char* DELETE_CLOUD_GAME = "DELETE_CLOUD_GAME";

// Sent by the server.
inline constexpr const char* USER_LOGIN = "USER_LOGIN";
// Spelled with one N in the string as well as in the constant; the two ends must keep it alike.
inline constexpr const char* USER_BANED = "USER_BANED";
// Has no USER_ prefix, unlike most names in this group, so a handler cannot pick out server
// messages by prefix.
inline constexpr const char* ON_LOGIN_DATA = "ON_LOGIN_DATA";
// The secret a new account logs in with from now on; sent once, before USER_LOGIN.
inline constexpr const char* USER_LOGIN_SECRET = "USER_LOGIN_SECRET";
// A login the server did not accept (a known id without its secret).
inline constexpr const char* USER_LOGIN_REFUSED = "USER_LOGIN_REFUSED";
// The three cloud answers share one result record, so the message name tells a save, a load and a
// delete apart.
inline constexpr const char* USER_SAVE_CLOUD_GAME = "USER_SAVE_CLOUD_GAME";
inline constexpr const char* USER_LOAD_CLOUD_GAME = "USER_LOAD_CLOUD_GAME";
inline constexpr const char* USER_DELETE_CLOUD_GAME = "USER_DELETE_CLOUD_GAME";
inline constexpr const char* USER_DOWNLOAD_RECORDS_MESSAGES = "USER_DOWNLOAD_RECORDS_MESSAGES";
inline constexpr const char* USER_DOWNLOAD_RECORDS = "USER_DOWNLOAD_RECORDS";
inline constexpr const char* USER_DOWNLOAD_RECORDS_TIMES = "USER_DOWNLOAD_RECORDS_TIMES";
inline constexpr const char* USER_SET_RECORD = "USER_SET_RECORD";
inline constexpr const char* USER_BEATEN_RECORD = "USER_BEATEN_RECORD";
// Has no request of a matching name in the game's group, and it too lacks the USER_ prefix.
inline constexpr const char* NEW_TOURNAMENT_STARTED = "NEW_TOURNAMENT_STARTED";
inline constexpr const char* USER_GET_CURRENT_TOURNAMENT = "USER_GET_CURRENT_TOURNAMENT";
inline constexpr const char* USER_GET_TOURNAMENT_DATA_BY_ID = "USER_GET_TOURNAMENT_DATA_BY_ID";
// One name serves both outcomes of a public join: the JOINED and REASON members of its record tell
// a granted seat from a refusal.
inline constexpr const char* USER_JOIN_TOURNAMENT = "USER_JOIN_TOURNAMENT";
inline constexpr const char* USER_GET_TOURNAMENT_PARTICIPANTS = "USER_GET_TOURNAMENT_PARTICIPANTS";
inline constexpr const char* USER_CATCH_FISH = "USER_CATCH_FISH";
inline constexpr const char* USER_GET_RANKINGS = "USER_GET_RANKINGS";
inline constexpr const char* USER_GET_MY_RANKING = "USER_GET_MY_RANKING";
inline constexpr const char* USER_GET_PRIVATE_TOURNAMENTS = "USER_GET_PRIVATE_TOURNAMENTS";
// For private tournaments the outcome is in the message name itself: created, ready, cancelled,
// joined or join failed each have their own.
inline constexpr const char* USER_PRIVATE_TOURNAMENTS_STATUS_CREATED_COMPLETE = "USER_PRIVATE_TOURNAMENTS_STATUS_CREATED_COMPLETE";
inline constexpr const char* USER_PRIVATE_TOURNAMENTS_STATUS_READY = "USER_PRIVATE_TOURNAMENTS_STATUS_READY";
inline constexpr const char* USER_PRIVATE_TOURNAMENTS_STATUS_CANCELED_COMPLETE = "USER_PRIVATE_TOURNAMENTS_STATUS_CANCELED_COMPLETE";
inline constexpr const char* USER_PRIVATE_TOURNAMENTS_STATUS_JOINED_SUCCESS = "USER_PRIVATE_TOURNAMENTS_STATUS_JOINED_SUCCESS";
// The status record's REASON says why a request was refused; the name alone tells that the join
// failed.
inline constexpr const char* USER_PRIVATE_TOURNAMENTS_STATUS_JOINED_FAILED = "USER_PRIVATE_TOURNAMENTS_STATUS_JOINED_FAILED";
inline constexpr const char* USER_GET_PRIVATE_TOURNAMENT_DATA_BY_ID = "USER_GET_PRIVATE_TOURNAMENT_DATA_BY_ID";
inline constexpr const char* USER_CHECK_PLAYER_NAME = "USER_CHECK_PLAYER_NAME";

// The private-tournament list answer when there is nothing to list.
inline constexpr const char* NOT_AVAILABLE = "NOT_AVAILABLE";

}  // namespace lakeside::ProtocolEvents
