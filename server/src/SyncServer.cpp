#include "SyncServer.h"

#include "ServerError.h"

#include <civetweb.h>

#include <iostream>
#include <vector>

namespace quillbayserver {

namespace {

int apiHandler(mg_connection *connection, void *data)
{
    return handleApiRequest(connection, *static_cast<SyncServer *>(data));
}

int logMessage(const mg_connection *, const char *message)
{
    std::cerr << message << std::endl;
    return 1;
}

/** HOST:PORT with a numeric port; anything else could change what civetweb's option means. */
void checkListenAddress(const std::string &listen)
{
    const size_t colon = listen.rfind(':');
    const bool valid = colon != std::string::npos && colon > 0 && colon + 1 < listen.size()
        && listen.find_first_not_of("0123456789", colon + 1) == std::string::npos && listen.size() - colon - 1 <= 5
        && std::stoi(listen.substr(colon + 1)) <= 65535 && listen.find(',') == std::string::npos;
    if (!valid) {
        throw ServerError(400, "Expected --listen HOST:PORT, got: " + listen);
    }
}

} // namespace

SyncServer::SyncServer(ServerSettings settings, RecordStore &records, ContentStore &content)
    : m_settings(std::move(settings))
    , m_accounts(records, m_settings.tokenLifetimeSeconds)
    , m_content(content)
{
}

SyncServer::~SyncServer()
{
    stop();
}

void SyncServer::start()
{
    checkListenAddress(m_settings.listen);
    const std::string threads = std::to_string(m_settings.threads);
    const char *options[]
        = { "listening_ports", m_settings.listen.c_str(), "num_threads", threads.c_str(), "enable_keep_alive", "yes",
              "tcp_nodelay", "1", "request_timeout_ms", "600000", "websocket_timeout_ms", "3600000",
              // Segments are decoded one by one after splitting, so "%2F" cannot make two of one and
              // "%00" cannot cut a name short.
              "decode_url", "no", nullptr };
    mg_callbacks callbacks {};
    callbacks.log_message = logMessage;
    m_context = mg_start(&callbacks, this, options);
    if (!m_context) {
        throw ServerError(500, "Cannot listen on " + m_settings.listen);
    }
    mg_set_request_handler(m_context, "/api", apiHandler, this);
    registerTransferChannel(m_context, *this);
}

int SyncServer::port() const
{
    std::vector<mg_server_port> ports(4);
    const int count = mg_get_server_ports(m_context, static_cast<int>(ports.size()), ports.data());
    return count > 0 ? ports.front().port : 0;
}

void SyncServer::stop()
{
    if (m_context) {
        mg_stop(m_context);
        m_context = nullptr;
    }
}

} // namespace quillbayserver
