/*
 * Answers name lookups and exchanges from memory instead of a network: a test fills hosts, answers
 * and nextResult beforehand, then reads back requests and resolveCalls.
 */
#include "platform/net/http.h"
#include "platform/net/net.h"

namespace plat {

bool HeadlessHttp::resolve(const std::string& host, uint32_t* address) {
    ++resolveCalls;
    if (parseIPv4(host, address)) return true;
    auto it = hosts.find(host);
    if (it == hosts.end()) return false;
    *address = it->second;
    return true;
}

HttpTransport::Result HeadlessHttp::exchange(uint32_t address, uint16_t port, const std::string& request,
                                             bool readAnswer, std::string* answer) {
    if (answer) answer->clear();
    const Result result = nextResult;
    nextResult = Result::Ok;
    // A failed connect leaves no record, while a later failure does; no failure uses up a scripted
    // answer.
    if (result == Result::ConnectFailed) return result;
    requests.push_back(Request{address, port, request, readAnswer});
    if (result != Result::Ok) return result;
    if (readAnswer && !answers.empty()) {
        if (answer) *answer = std::move(answers.front());
        answers.pop_front();
    }
    return Result::Ok;
}

} // namespace plat
