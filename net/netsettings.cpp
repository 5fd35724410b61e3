#include "net/netsettings.h"

#include <cstdlib>

namespace {

std::string& setting(const char* variable, const char* builtIn, std::string*& slot) {
    if (!slot) {
        const char* v = std::getenv(variable);
        slot = new std::string(v && *v ? v : builtIn);
    }
    return *slot;
}

// Never destroyed: the game's static session still posts its closing heartbeat
// while the program's statics are being destroyed.
std::string* gListingHost = nullptr;
std::string* gLanBroadcast = nullptr;

} // namespace

const std::string& getListingHost() { return setting("TARN_LISTING_HOST", kTarnDefaultListingHost, gListingHost); }
void setListingHost(const std::string& host) {
    setting("TARN_LISTING_HOST", kTarnDefaultListingHost, gListingHost) = host;
}

const std::string& getLanBroadcastAddress() {
    return setting("TARN_LAN_BROADCAST", kTarnDefaultLanBroadcast, gLanBroadcast);
}
void setLanBroadcastAddress(const std::string& address) {
    setting("TARN_LAN_BROADCAST", kTarnDefaultLanBroadcast, gLanBroadcast) = address;
}
