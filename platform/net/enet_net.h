#pragma once
#include "platform/net/net.h"

namespace plat {

// The network library over ENet (UDP). Reliable calls of every ordering channel
// travel in one reliable ordered stream, so they arrive in the order sent (a
// stronger promise than per-channel ordering); unreliable calls travel
// unsequenced. Offline pings and pongs are plain datagrams on the same socket.
// Interfaces made here do not refer back to this object, so they may outlive it.
class EnetNetSystem final : public NetSystem {
public:
    std::unique_ptr<NetServer> createServer() override;
    std::unique_ptr<NetClient> createClient() override;
    uint32_t time() override;
};

} // namespace plat
