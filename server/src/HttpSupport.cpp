#include "HttpSupport.h"

#include "ServerError.h"

#include <civetweb.h>

#include <cstring>
#include <vector>

namespace quillbayserver {

namespace {

std::string decode(const char *text, size_t length)
{
    std::vector<char> buffer(length + 1);
    // A "+" is a space, as web servers read query values: scripts and form-style clients send a
    // space that way. The application itself writes "%20" and "%2B", which decode the same.
    const int decoded
        = mg_url_decode(text, static_cast<int>(length), buffer.data(), static_cast<int>(buffer.size()), 1);
    if (decoded < 0) {
        throw ServerError(400, "Malformed query string");
    }
    return std::string(buffer.data(), static_cast<size_t>(decoded));
}

} // namespace

QueryValues parseQuery(const char *query)
{
    QueryValues values;
    if (!query) {
        return values;
    }
    const std::string text(query);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string pair = text.substr(start, end - start);
        if (!pair.empty()) {
            const size_t equals = pair.find('=');
            const std::string name = decode(pair.data(), equals == std::string::npos ? pair.size() : equals);
            const std::string value = equals == std::string::npos
                ? std::string()
                : decode(pair.data() + equals + 1, pair.size() - equals - 1);
            values.emplace(name, value);
        }
        start = end + 1;
    }
    return values;
}

const std::string &requireValue(const QueryValues &values, const std::string &name)
{
    const auto found = values.find(name);
    if (found == values.end()) {
        throw ServerError(400, "Missing query parameter: " + name);
    }
    return found->second;
}

void sendText(mg_connection *connection, int status, const std::string &body, const char *contentType)
{
    mg_response_header_start(connection, status);
    mg_response_header_add(connection, "Content-Type", contentType, -1);
    mg_response_header_add(connection, "Content-Length", std::to_string(body.size()).c_str(), -1);
    mg_response_header_send(connection);
    mg_write(connection, body.data(), body.size());
}

void sendJson(mg_connection *connection, int status, const std::string &json)
{
    sendText(connection, status, json, "application/json; charset=utf-8");
}

std::string readBody(mg_connection *connection, size_t limit)
{
    const long long declared = mg_get_request_info(connection)->content_length;
    if (declared > static_cast<long long>(limit)) {
        throw ServerError(413, "Request body too large");
    }
    std::string body;
    char buffer[8192];
    while (true) {
        const int read = mg_read(connection, buffer, sizeof buffer);
        if (read <= 0) {
            break;
        }
        body.append(buffer, static_cast<size_t>(read));
        if (body.size() > limit) {
            throw ServerError(413, "Request body too large");
        }
    }
    return body;
}

void drainBody(mg_connection *connection)
{
    char buffer[8192];
    while (mg_read(connection, buffer, sizeof buffer) > 0) { }
}

std::optional<std::string> bearerToken(const mg_connection *connection)
{
    const char *header = mg_get_header(connection, "Authorization");
    if (!header) {
        return std::nullopt;
    }
    constexpr const char prefix[] = "Bearer ";
    if (std::strncmp(header, prefix, sizeof prefix - 1) != 0) {
        return std::nullopt;
    }
    return std::string(header + sizeof prefix - 1);
}

} // namespace quillbayserver
