#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace lakeside {

// The games service the cloud save talks to: the player's sign-in and the saved games kept
// for the signed-in account. Completions run on the main thread, later or at once; a request
// the service can no longer answer (the sign-in was lost) completes as failed. The server
// connection implements it and registers itself while it exists; offline Current() is null.
class IGamesService {
public:
    enum class SignInStatus { Success, InternalError, Failed };

    // What the service knows of one saved game.
    struct SavedGame {
        std::string name;
        std::string description;
        int64_t time = 0;  // Unix time of the last write; 0 when never written
        int version = 0;   // grows by one with each write
    };

    using SignInDone = std::function<void(SignInStatus)>;
    using OpenDone = std::function<void(bool ok, const SavedGame&)>;
    // ok with empty data: the saved game has never been written.
    using ReadDone = std::function<void(bool ok, const std::string& data)>;
    using CommitDone = std::function<void(bool ok, const SavedGame&)>;
    using DeleteDone = std::function<void(bool ok)>;

    static IGamesService* Current() { return current; }

    virtual bool IsSignedIn() const = 0;
    // Completes once the sign-in is settled: at once when already signed in.
    virtual void Authenticate(SignInDone done) = 0;
    virtual std::string UserId() const = 0;
    virtual std::string UserDisplayName() const = 0;

    virtual void OpenSavedGame(const std::string& name, OpenDone done) = 0;
    virtual void ReadSavedGame(const SavedGame& game, ReadDone done) = 0;
    virtual void CommitSavedGame(const SavedGame& game, const std::string& data, const std::string& description,
                                 CommitDone done) = 0;
    virtual void DeleteSavedGame(const std::string& name, DeleteDone done) = 0;

protected:
    ~IGamesService() = default;
    static void Register(IGamesService* service) { current = service; }
    static void Unregister(IGamesService* service) {
        if (current == service) current = nullptr;
    }

private:
    static inline IGamesService* current = nullptr;
};

}  // namespace lakeside
