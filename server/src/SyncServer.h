#pragma once

#include "Accounts.h"
#include "ContentStore.h"
#include "ServerSettings.h"

struct mg_context;
struct mg_connection;

namespace quillbayserver {

/**
 * The HTTP API and the transfer channel on one port. The stores are only reached through their
 * interfaces, so other back ends can replace them without touching the endpoints.
 */
class SyncServer
{
public:
    SyncServer(ServerSettings settings, RecordStore &records, ContentStore &content);
    ~SyncServer();
    SyncServer(const SyncServer &) = delete;
    SyncServer &operator=(const SyncServer &) = delete;

    /** Binds and starts serving; throws ServerError when the address cannot be used. */
    void start();
    /** The port actually bound (the chosen one when the settings asked for port 0). */
    int port() const;
    void stop();

    Accounts &accounts() { return m_accounts; }
    ContentStore &content() { return m_content; }
    const ServerSettings &settings() const { return m_settings; }

private:
    ServerSettings m_settings;
    Accounts m_accounts;
    ContentStore &m_content;
    mg_context *m_context = nullptr;
};

/** Answers one request below /api; defined with the endpoints. */
int handleApiRequest(mg_connection *connection, SyncServer &server);
/** Registers the handlers of /ws/file-transfer on a started context. */
void registerTransferChannel(mg_context *context, SyncServer &server);

} // namespace quillbayserver
