/*
 * Forwards each call to the store given to Use. With no store, reads return the caller's fallback,
 * HasKey is false, and writes and deletes do nothing.
 */
#include "platform/store/PlayerPrefs.h"

namespace lakeside {

namespace {
// Not owned: the store must outlive its use here, or be replaced through Use before it is
// destroyed.
PreferencesStore* g_store = nullptr;
}

void PlayerPrefs::Use(PreferencesStore* store) { g_store = store; }
PreferencesStore* PlayerPrefs::store() { return g_store; }
bool PlayerPrefs::HasKey(const std::string& k) { return g_store && g_store->HasKey(k); }
std::string PlayerPrefs::GetString(const std::string& k, const std::string& f) {
    return g_store ? g_store->GetString(k, f) : f;
}
int PlayerPrefs::GetInt(const std::string& k, int f) { return g_store ? g_store->GetInt(k, f) : f; }
void PlayerPrefs::SetString(const std::string& k, const std::string& v) {
    if (g_store) g_store->SetString(k, v);
}
void PlayerPrefs::SetInt(const std::string& k, int v) {
    if (g_store) g_store->SetInt(k, v);
}
void PlayerPrefs::DeleteKey(const std::string& k) {
    if (g_store) g_store->DeleteKey(k);
}
void PlayerPrefs::DeleteAll() {
    if (g_store) g_store->DeleteAll();
}

}  // namespace lakeside
