/*
 * Talks to a master server over HTTP: it reports a running game and fetches the list of games.
 * setServer must come first, since httpGet needs the path, host and port it stores. formatRequest
 * turns a query into the full request, httpGet sends it, and parseServerList turns the body of the
 * answer into entries. A kGame client looks the address up in setServer and waits for no answer;
 * any other kind looks it up for every request and reads the reply.
 */
#include "net/listing.h"

#include <tinyxml.h>

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "platform/backend.h"
#include "platform/net/http.h"

namespace {

constexpr size_t kMaxRequest = 1024;
// TinyXML recurses once per nesting level, so a reply is refused before
// parsing when it could hold more elements than this (a deep enough nesting
// would exhaust the stack). Far more than any list of game servers.
constexpr size_t kMaxElements = 4096;

// Blanks, control characters and DEL are refused because a space would end the request target and
// a line break would start a header of its own. Empty text is refused too.
bool safeInRequest(const std::string& s) {
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7F) return false;
    return !s.empty();
}

// Every '<' that opens an element, wherever it stands: an upper bound.
size_t elementBound(const std::string& body) {
    size_t n = 0;
    // "<a><b/></a>" counts 2, since the '/' of the closing tag starts no name. A '<' inside a
    // comment may be counted too, which can only raise the bound.
    for (size_t i = 0; i + 1 < body.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(body[i + 1]);
        if (body[i] == '<' && (std::isalpha(c) || c == '_' || c >= 0x80)) ++n;
    }
    return n;
}

// A decimal integer as "%d" reads one (leading blanks, a sign, digits up to
// the first other character; none gives 0), held to the 32-bit range.
int32_t decimalAttribute(const TiXmlElement* e, const char* name) {
    const char* v = e->Attribute(name);
    if (!v) return 0;
    while (std::isspace(static_cast<unsigned char>(*v))) ++v;
    bool negative = false;
    if (*v == '+' || *v == '-') negative = *v++ == '-';
    int64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*v)); ++v) {
        value = value * 10 + (*v - '0');
        // Held at 2147483648 after each digit, so no length of input overflows. That value is
        // needed for "-2147483648"; without a minus sign it drops to 2147483647 below.
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

// Keeps the low 16 bits: 55100 is stored as -10436 and reads as 55100 again when taken as
// unsigned, while 70000 becomes 4464.
int16_t low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu)); }

std::string textAttribute(const TiXmlElement* e, const char* name) {
    const char* v = e->Attribute(name);
    if (!v) return {};
    std::string s(v);
    if (s.size() > tarnmasterserverclient::kMaxListText) s.resize(tarnmasterserverclient::kMaxListText);
    return s;
}

} // namespace

void tarnmasterserverclient::setServer(const std::string& host, const std::string& path) {
    path_ = path;
    host_ = host;
    name_ = host;
    port_ = 80;
    const size_t colon = host.rfind(':');
    if (colon != std::string::npos) {
        const std::string digits = host.substr(colon + 1);
        // Five digits at most, so std::stol cannot overflow. "host:8080" gives the name "host" and
        // port 8080; "host:99999" is out of range, so port 80 stays and name_ keeps the whole
        // text. host_ keeps the port either way, for the Host header.
        bool allDigits = !digits.empty() && digits.size() <= 5;
        for (char c : digits) allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
        const long port = allDigits ? std::stol(digits) : 0;
        if (port >= 1 && port <= 65535) {
            port_ = static_cast<uint16_t>(port);
            name_ = host.substr(0, colon);
        }
    }
    if (kind_ != kGame) return;
    plat::HttpTransport* http = plat::backend().http;
    uint32_t a;
    if (http && !name_.empty() && http->resolve(name_, &a)) address_ = a;
}

// Every byte is escaped, letters too: "A b" becomes "%41%20%62". No text can then end a field
// early or fail the character test in formatRequest.
std::string tarnmasterserverclient::urlEscape(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        out.push_back('%');
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
    return out;
}

std::string tarnmasterserverclient::heartbeatQuery(int32_t port, int32_t numplayers, int32_t maxplayers,
                                                   const std::string& servername, const std::string& game,
                                                   const std::string& map) {
    return "request=heartbeat&port=" + std::to_string(port) + "&numplayers=" + std::to_string(numplayers) +
           "&maxplayers=" + std::to_string(maxplayers) + "&game=" + urlEscape(game) + "&map=" + urlEscape(map) +
           "&servername=" + urlEscape(servername);
}

void tarnmasterserverclient::postHeartbeat(int32_t port, int32_t numplayers, int32_t maxplayers,
                                           std::string servername, std::string game, std::string map) {
    httpGet(heartbeatQuery(port, numplayers, maxplayers, servername, game, map));
}

std::string tarnmasterserverclient::formatRequest(const std::string& query) const {
    // An empty result means the request is refused, and httpGet then sends nothing.
    if (!safeInRequest(path_) || !safeInRequest(host_)) return {};
    for (unsigned char c : query)
        if (c <= 0x20 || c == 0x7F) return {};
    std::string r = "GET " + path_ + "?" + query + " HTTP/1.0\r\nHost: " + host_ +
                    "\r\nAccept: text/html, image/jpeg, image/gif, */*\r\n\r\n";
    if (r.size() >= kMaxRequest) return {};
    return r;
}

std::string tarnmasterserverclient::httpGet(const std::string& query) {
    if (kind_ == kGame && address_ == 0) return {};
    plat::HttpTransport* http = plat::backend().http;
    if (!http) return {};
    const std::string request = formatRequest(query);
    if (request.empty()) return {};
    if (kind_ == kGame) {
        // No answer is asked for, so a kGame client gets empty text back whatever the outcome.
        http->exchange(address_, port_, request, false, nullptr);
        return {};
    }
    uint32_t a;
    if (name_.empty() || !http->resolve(name_, &a)) return {};
    std::string answer;
    const plat::HttpTransport::Result r = http->exchange(a, port_, request, true, &answer);
    if (r == plat::HttpTransport::Result::ReceiveFailed || r == plat::HttpTransport::Result::TooLarge) {
        std::fputs("Error in answer receive\n", stdout);
        return {};
    }
    if (r != plat::HttpTransport::Result::Ok) return {};
    // The body starts after the first blank line; an answer without one gives empty text.
    const size_t end = answer.find("\r\n\r\n");
    if (end == std::string::npos) return {};
    return answer.substr(end + 4);
}

std::vector<tarnserverlistentry> tarnmasterserverclient::getServerList() {
    // A failed request yields an empty body, which has no root element, so the parse error is
    // printed and the caller gets an empty list.
    return parseServerList(httpGet("request=servers"));
}

std::vector<tarnserverlistentry> tarnmasterserverclient::parseServerList(const std::string& body) {
    std::vector<tarnserverlistentry> list;
    TiXmlDocument doc;
    const TiXmlElement* root = nullptr;
    // An oversized reply does not reach Parse; root stays null and it ends like a reply that is
    // not XML.
    if (elementBound(body) <= kMaxElements) {
        doc.Parse(body.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
        root = doc.RootElement();
    }
    if (!root) {
        std::fputs("Error: Couldn't parse the masterserver response\n", stdout);
        return list;
    }
    for (const TiXmlElement* e = root->FirstChildElement("server"); e; e = e->NextSiblingElement("server")) {
        tarnserverlistentry entry;
        entry.servername = textAttribute(e, "servername");
        entry.map = textAttribute(e, "map");
        entry.ip = textAttribute(e, "ip");
        entry.game = textAttribute(e, "game");
        entry.port = low16(decimalAttribute(e, "port"));
        entry.numplayers = low16(decimalAttribute(e, "numplayers"));
        entry.maxplayers = low16(decimalAttribute(e, "maxplayers"));
        list.push_back(std::move(entry));
    }
    return list;
}
