#pragma once
// Network values shared by the game and the lobby.
#include <string>

constexpr int kTarnGamePort = 55100;
constexpr int kTarnProtocolVersion = 7004;
constexpr const char* kTarnListingPath = "/RUDOVA/request.php";

// The listing server's host, "name" or "name:port" (port 80 when none is
// given): the environment's TARN_LISTING_HOST when set, else the built-in
// kTarnDefaultListingHost.
constexpr const char* kTarnDefaultListingHost = "127.0.0.1";
const std::string& getListingHost();
void setListingHost(const std::string& host);

// Where the lobby's local search sends its broadcast ping: the environment's
// TARN_LAN_BROADCAST when set, else 255.255.255.255.
constexpr const char* kTarnDefaultLanBroadcast = "255.255.255.255";
const std::string& getLanBroadcastAddress();
void setLanBroadcastAddress(const std::string& address);
