#pragma once

#include <map>
#include <optional>
#include <string>

struct mg_connection;

namespace quillbayserver {

/** Decoded query values; a name given twice keeps its first value. */
using QueryValues = std::map<std::string, std::string>;

/** Splits and percent-decodes a query string ('+' stays a plus); NUL bytes are kept. */
QueryValues parseQuery(const char *query);
/** The value, or throws ServerError 400 naming the missing parameter. */
const std::string &requireValue(const QueryValues &values, const std::string &name);

void sendText(mg_connection *connection, int status, const std::string &body,
    const char *contentType = "text/plain; charset=utf-8");
void sendJson(mg_connection *connection, int status, const std::string &json);
/** Reads the whole request body, refusing (413) one longer than limit. */
std::string readBody(mg_connection *connection, size_t limit);
/** Reads and drops what is left of the body, so the connection can serve the next request. */
void drainBody(mg_connection *connection);
/** The token of an "Authorization: Bearer {token}" header; none when absent or another scheme. */
std::optional<std::string> bearerToken(const mg_connection *connection);

} // namespace quillbayserver
