/*
 * Works out the wheel's motion and prizes, keeping the motion in the caller's Strip. In each step
 * Move shifts the halves by currentSpeed, Slow updates the speeds, and SettleStep takes the centre
 * found through CardUnder and CardCentre to steer the strip until it can stop. For prizes,
 * DrawPrizeIndex picks a pool entry and Grant applies it once Check accepts it.
 */
#include "progression/SpinnerRules.h"

#include <cmath>

#include "core/Catalogs.h"
#include "core/PlayerData.h"
#include "platform/engine/Math.h"
#include "platform/engine/Random.h"

namespace lakeside::SpinnerRules {

// With lastSpin 1000 the spin is still closed at 87400 and opens at 87401.
bool FreeSpinDue(int64_t lastSpin, int64_t now) { return lastSpin + kSecondsPerDay < now; }

std::optional<float> FlickSpeed(float dx) {
    if (dx > kFlickMin && dx < kFlickMax) return dx * kFlickFactor;
    return std::nullopt;
}

void Move(Strip& s, float dt) {
    float step = dt * s.currentSpeed;
    s.half1 = Mathf::MoveTowards(s.half1, 0, step);
    s.half2 = Mathf::MoveTowards(s.half2, 0, step);
    // MoveTowards lands exactly on 0, so this comparison is reliable. Placing the half from the
    // other's new position leaves no gap when its last move was cut short: 4 and 3584 with a step
    // of 10 become 0 and 3574, then 7154 and 3574.
    if (s.half1 == 0) s.half1 = s.half2 + kHalfWidth;
    if (s.half2 == 0) s.half2 = s.half1 + kHalfWidth;
}

void Slow(Strip& s, float dt) {
    // With steps of 0.02 s a request of 2000 is taken over, lowered to 1980, taken over, lowered
    // to 1960: 20 per two steps. A negative creep speed is not lowered.
    if (s.currentSpeed != s.newSpeed) s.currentSpeed = s.newSpeed;
    else if (s.newSpeed > kSettlingSpeed) s.newSpeed = Mathf::MoveTowards(s.newSpeed, 0, dt * kDeceleration);
}

Settle SettleStep(Strip& s, std::optional<float> cardCentre, float pointer) {
    if (s.currentSpeed > kSettlingSpeed) return Settle::Moving;
    if (!cardCentre) {
        // Never a prize from no card: move on until one is under the pointer.
        s.newSpeed = kCreepSpeed;
        return Settle::On;
    }
    // The margin of 1 lets a creeping strip land: for pointer 1969 a whole-number centre of 1968
    // to 1970 stops it. A centre further left needs a negative speed, which moves the strip right.
    int p = static_cast<int>(pointer), c = static_cast<int>(*cardCentre);
    if (c + 1 < p) {
        s.newSpeed = -kCreepSpeed;
        return Settle::Back;
    }
    if (p < c - 1) {
        s.newSpeed = kCreepSpeed;
        return Settle::On;
    }
    s.newSpeed = 0;
    s.currentSpeed = 0;
    return Settle::Stop;
}

float CardCentre(float halfPosition, int index) {
    return halfPosition - kHalfWidth + kCardWidth * (static_cast<float>(index) + 0.5f);
}

std::optional<CardAt> CardUnder(const Strip& s, float pointer) {
    const float halves[2] = {s.half1, s.half2};
    for (int h = 0; h < 2; ++h) {
        float left = halves[h] - kHalfWidth;
        // The right edge belongs to the next half, so a pointer on the seam finds one card. At
        // rest 1969 / 358 is 5.5, which is card 5.
        if (pointer < left || pointer >= halves[h]) continue;
        int index = static_cast<int>((pointer - left) / kCardWidth);
        if (index >= 0 && index < kCardsPerHalf) return CardAt{h, index};
    }
    return std::nullopt;
}

int DrawPrizeIndex(int half) {
    return half == 0 ? Random::Range(0, kFirstHalfPrizes) : Random::Range(kFirstHalfPrizes, kPoolSize);
}

namespace {
// Must keep the numbers of SpinnerItem::PrizeType, which reach this code as plain ints.
enum Type { None, Rods, Reels, Lines, Hooks, Floats, Baits, Licence, BoostXP, BoostCOINS, SilverCoins, GoldCoins };
template <class V>
bool Has(const V& list, int id) {
    return id >= 0 && static_cast<size_t>(id) < list.size();
}
}  // namespace

std::string Check(const Prize& prize, const Catalogs& c) {
    const int v = prize.ItemIdOrValue;
    auto id = [&](bool ok) { return ok ? std::string() : "no item with id " + std::to_string(v); };
    switch (prize.prizeType) {
        case Rods: return id(Has(c.gameRods, v));
        case Reels: return id(Has(c.gameReels, v));
        case Lines: return id(Has(c.gameLines, v));
        case Hooks: return id(Has(c.gameHooks, v));
        case Floats: return id(Has(c.gameFloats, v));
        case Baits: return id(Has(c.gameBaits, v));
        case Licence:
            return Has(c.locationsData, v) && Has(c.gameQuests, v) ? "" : "no map with id " + std::to_string(v);
        case BoostXP:
        case BoostCOINS: return v > 0 ? "" : "a boost needs at least 1 day";
        case SilverCoins:
        case GoldCoins: return v > 0 ? "" : "a coin prize needs at least 1 coin";
        default: return "prizeType " + std::to_string(prize.prizeType) + " is not a prize (1 to 11)";
    }
}

bool Worth(const PlayerData& profile, const Prize& prize) {
    return prize.prizeType != Licence || !profile.checkPlayerLicense(prize.ItemIdOrValue);
}

bool Grant(PlayerData& profile, const Catalogs& c, const Prize& prize) {
    // Must come first: it proves v a valid index for the gameQuests access below.
    if (!Check(prize, c).empty()) return false;
    const int v = prize.ItemIdOrValue;
    switch (prize.prizeType) {
        case Rods:
        case Reels:
        case Lines:
        case Hooks:
        case Floats:
        // The kind passed on counts from 0, so Rods (1) goes in as 0 and Baits (6) as 5.
        case Baits: return profile.AddItem(prize.prizeType - 1, v);
        case Licence: profile.AddLicense(v, c.gameQuests[static_cast<size_t>(v)].country); return true;
        case BoostXP: profile.addBoostXP(v); return true;
        case BoostCOINS: profile.addBoostCoins(v); return true;
        case SilverCoins: return profile.AddCoins(0, v, true);
        case GoldCoins: return profile.AddCoins(1, v, true);
        default: return false;
    }
}

}  // namespace lakeside::SpinnerRules
