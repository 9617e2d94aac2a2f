#pragma once
#include <string>
#include <vector>

namespace lakeside::server {

// What the server needs of the game's content catalogs to judge what a game tells it: which
// fish, baits and maps exist, how heavy each species gets, and how high the levels go. Read
// from the same files the game reads, so the two can never disagree.
class ServerCatalog {
public:
    // Throws std::runtime_error naming the file when one is missing or broken.
    static ServerCatalog Load(const std::string& contentDir);
    // The folder given, else the environment, else next to the program, else the source tree.
    static std::string FindContentDir(const std::string& override);
    // A small made-up catalog for tests of rules that do not need the real one.
    static ServerCatalog ForTests(std::vector<float> fishMaxWeights, int baits, int maps, int maxLevel);

    bool HasFish(int id) const { return id >= 0 && static_cast<size_t>(id) < fishMaxWeight_.size(); }
    bool HasBait(int id) const { return id >= 0 && id < baits_; }
    bool HasMap(int id) const { return id >= 0 && id < maps_; }
    // The level a map's licence asks for (1 for a map the catalog names without one).
    int MapLevel(int id) const {
        return HasMap(id) && static_cast<size_t>(id) < mapLevels_.size() ? mapLevels_[static_cast<size_t>(id)] : 1;
    }
    // Species maximum in kg; 0 for a fish that does not exist.
    double MaxWeight(int fishId) const { return HasFish(fishId) ? fishMaxWeight_[static_cast<size_t>(fishId)] : 0.0; }
    double HeaviestFish() const { return heaviest_; }
    int fishCount() const { return static_cast<int>(fishMaxWeight_.size()); }
    int maxLevel() const { return maxLevel_; }

private:
    std::vector<float> fishMaxWeight_;
    std::vector<int> mapLevels_;
    double heaviest_ = 0;
    int baits_ = 0, maps_ = 0, maxLevel_ = 1;
};

}  // namespace lakeside::server
