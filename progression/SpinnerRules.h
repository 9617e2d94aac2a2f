#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Record.h"

namespace lakeside {

class PlayerData;
struct Catalogs;
struct Sprite;

// The prize wheel's rules as plain functions: when the free spin is due, how a flick or the
// button starts the strip, how it slows and settles on a card, and what a prize grants.
namespace SpinnerRules {

constexpr int kSecondsPerDay = 86400;
constexpr float kHalfWidth = 3580;    // one half of the strip: ten cards end to end
constexpr int kCardsPerHalf = 10;
constexpr float kCardWidth = kHalfWidth / kCardsPerHalf;
constexpr float kDeceleration = 1000;  // per second on the requested speed; 500 in effect
constexpr float kSettlingSpeed = 10;
constexpr float kCreepSpeed = 80;
constexpr float kFlickMin = 70, kFlickMax = 300;  // leftward points per step that start it
constexpr float kFlickFactor = 25;
constexpr int kButtonMin = 2000, kButtonMax = 5000;  // a whole number in [min, max)
constexpr int kFirstHalfPrizes = 25;   // entries 0..24 feed half 1
constexpr int kPoolSize = 59;          // entries 25..58 feed half 2

// The free spin opens when a whole day has passed since the last one (strictly).
bool FreeSpinDue(int64_t lastSpin, int64_t now);

// The speed a flick of dx leftward points in one step starts the wheel at, if any.
std::optional<float> FlickSpeed(float dx);

// The strip's motion state: the two halves' positions and both speeds.
struct Strip {
    float half1 = kHalfWidth;
    float half2 = 2 * kHalfWidth;
    float currentSpeed = 0;
    float newSpeed = 0;
};

// Moves both halves toward 0 by dt × currentSpeed (a negative speed moves them away); a
// half that arrives at 0 goes right behind the other, so the strip never ends.
void Move(Strip& s, float dt);
// The requested speed is taken over on one step and lowered on the next, while above 10.
void Slow(Strip& s, float dt);

// Once the strip crawls (speed 10 or less), where the card under the pointer stands decides:
// creep back, creep on, or stop. No card under the pointer: keep moving until there is one.
enum class Settle { Moving, Back, On, Stop };
Settle SettleStep(Strip& s, std::optional<float> cardCentre, float pointer);

// The strip position of a card's centre and the card under a strip position.
float CardCentre(float halfPosition, int index);
struct CardAt {
    int half = 0;  // 0 or 1
    int index = 0;
};
std::optional<CardAt> CardUnder(const Strip& s, float pointer);

// The prize pool index each card of a half takes: r uniform in the half's range.
int DrawPrizeIndex(int half);

// What a prize grants, by type (the card's PrizeType values).
struct Prize {
    int prizeType = 0;
    int ItemIdOrValue = 0;
    LK_FIELDS(prizeType, ItemIdOrValue)
};
// Grants it to the profile with its own notifications; the caller adds the card's. False
// for a prize that grants nothing (type None, or an id the catalog does not have).
bool Grant(PlayerData& profile, const Catalogs& catalogs, const Prize& prize);

// Whether the prize would give the player anything: a licence already held gives nothing.
bool Worth(const PlayerData& profile, const Prize& prize);

// Why a prize entry cannot be used, or empty.
std::string Check(const Prize& prize, const Catalogs& catalogs);

}  // namespace SpinnerRules

}  // namespace lakeside
