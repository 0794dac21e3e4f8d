#include "HttpSupport.h"
#include "ServerError.h"
#include "SyncServer.h"

#include <civetweb.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <iostream>
#include <memory>

namespace quillbayserver {

namespace {

using Json = nlohmann::ordered_json;

constexpr size_t kChunkBytes = 65536;
constexpr size_t kMaxTextBytes = 64 * 1024;

/** One upload under way: frames are appended until the announced size is reached. */
struct ActiveUpload
{
    RepoPath path;
    std::int64_t totalSize = 0;
    std::optional<Milliseconds> modified;
    std::unique_ptr<IncomingFile> file;
};

/** What one channel connection knows between frames. */
struct ChannelSession
{
    SyncServer *server = nullptr;
    UserRecord user;
    // Checked again at every start message: a channel may stay open longer than its token lives.
    std::string token;
    std::optional<ActiveUpload> upload;
    // After a refused or cancelled upload its remaining frames still arrive; one "error" is enough.
    bool ignoringData = false;
    int fragmentOpcode = 0;
    std::string pending;
};

int percentage(std::int64_t done, std::int64_t total)
{
    return total <= 0 ? 100
                      : static_cast<int>(std::lround(static_cast<double>(done) * 100.0 / static_cast<double>(total)));
}

bool send(mg_connection *connection, const Json &message)
{
    const std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    return mg_websocket_write(connection, MG_WEBSOCKET_OPCODE_TEXT, text.data(), text.size()) > 0;
}

void sendError(mg_connection *connection, const std::string &message)
{
    send(connection, Json { { "type", "error" }, { "message", message } });
}

std::string requireText(const Json &message, const char *key)
{
    const auto found = message.find(key);
    if (found == message.end() || !found->is_string()) {
        throw ServerError(400, std::string("The message needs a text \"") + key + "\"");
    }
    return found->get<std::string>();
}

RepoPath requireFilePath(const Json &message)
{
    RepoPath path = RepoPath::parse(requireText(message, "path"));
    if (path.isWorkspace()) {
        throw ServerError(400, "A file must lie inside a workspace: " + path.text());
    }
    return path;
}

void completeUpload(mg_connection *connection, ChannelSession &session)
{
    ActiveUpload upload = std::move(*session.upload);
    session.upload.reset();
    upload.file->commit(upload.path, upload.modified);
    send(connection,
        Json { { "type", "UPLOAD_COMPLETE" }, { "path", upload.path.text() },
            { "message", "File upload completed successfully" } });
}

/**
 * Frames carry no transfer id, so a start message while an upload still waits for data means
 * both transfers' frames would mix; neither can be stored correctly and both are cancelled.
 */
bool cancelUnfinishedUpload(mg_connection *connection, ChannelSession &session, const std::string &nextPath)
{
    if (!session.upload) {
        return false;
    }
    const std::string previous = session.upload->path.text();
    session.upload.reset();
    session.ignoringData = true;
    send(connection,
        Json { { "type", "TRANSFER_CANCELLED" },
            { "message",
                "Transfers of " + previous + " and " + nextPath + " cancelled: a new transfer started before "
                    + previous + " had received all its data" } });
    return true;
}

void startUpload(mg_connection *connection, ChannelSession &session, const Json &message)
{
    // The data frames of a refused upload follow anyway; the refusal is their one error.
    session.ignoringData = true;
    const RepoPath path = requireFilePath(message);
    const auto size = message.find("totalSize");
    if (size == message.end() || !size->is_number_integer() || size->get<std::int64_t>() < 0) {
        throw ServerError(400, "The message needs a whole, non-negative \"totalSize\"");
    }
    const std::int64_t totalSize = size->get<std::int64_t>();
    if (totalSize > session.server->settings().maxUploadBytes) {
        throw ServerError(413, "The file is larger than the server allows: " + path.text());
    }
    std::optional<Milliseconds> modified;
    if (message.contains("modified")) {
        modified = parseListingTime(requireText(message, "modified"));
        if (!modified) {
            throw ServerError(400, "\"modified\" is not a time like 2024-05-01T09:30:12.345");
        }
    }
    session.upload
        = ActiveUpload { path, totalSize, modified, session.server->content().receive(session.user.repositoryId) };
    session.ignoringData = false;
    send(connection, Json { { "type", "UPLOAD_READY" }, { "path", path.text() }, { "totalSize", totalSize } });
    if (totalSize == 0) {
        completeUpload(connection, session);
    }
}

void startDownload(mg_connection *connection, ChannelSession &session, const Json &message)
{
    const RepoPath path = requireFilePath(message);
    const auto file = session.server->content().open(session.user.repositoryId, path);
    const std::int64_t total = file->size();
    const std::string name = path.text();
    if (!send(connection, Json { { "type", "DOWNLOAD_READY" }, { "path", name }, { "totalSize", total } })) {
        return;
    }
    std::vector<char> buffer(kChunkBytes);
    std::int64_t sent = 0;
    while (const size_t read = file->read(buffer.data(), buffer.size())) {
        if (mg_websocket_write(connection, MG_WEBSOCKET_OPCODE_BINARY, buffer.data(), read) <= 0) {
            return;
        }
        sent += static_cast<std::int64_t>(read);
        send(connection,
            Json { { "type", "DOWNLOAD_PROGRESS" }, { "path", name }, { "sentSize", sent }, { "totalSize", total },
                { "percentage", percentage(sent, total) } });
    }
    send(connection,
        Json { { "type", "DOWNLOAD_COMPLETE" }, { "path", name }, { "message", "File download completed" } });
}

void handleText(mg_connection *connection, ChannelSession &session, const std::string &text)
{
    const Json message = Json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        throw ServerError(400, "Messages must be JSON objects");
    }
    const std::string type = requireText(message, "type");
    session.ignoringData = false;
    const bool isStart = type == "START_UPLOAD" || type == "START_DOWNLOAD";
    // Before the message is checked: even a start that would be refused has data frames that
    // would land in the unfinished upload.
    const auto path = message.find("path");
    const std::string next = path != message.end() && path->is_string() ? path->get<std::string>() : "another file";
    if (isStart && cancelUnfinishedUpload(connection, session, next)) {
        return;
    }
    if (isStart && !session.server->accounts().authenticate(session.token)) {
        // The data frames of a refused upload still follow; this error is theirs too.
        session.ignoringData = type == "START_UPLOAD";
        throw ServerError(401, "The login has expired; log in again");
    }
    if (type == "START_UPLOAD") {
        startUpload(connection, session, message);
    } else if (type == "START_DOWNLOAD") {
        startDownload(connection, session, message);
    } else {
        throw ServerError(400, "Unknown message type: " + type);
    }
}

void handleBinary(mg_connection *connection, ChannelSession &session, const char *data, size_t length)
{
    if (!session.upload) {
        if (!session.ignoringData) {
            session.ignoringData = true;
            throw ServerError(400, "Binary data arrived without a started upload");
        }
        return;
    }
    ActiveUpload &upload = *session.upload;
    if (upload.file->size() + static_cast<std::int64_t>(length) > upload.totalSize) {
        const std::string path = upload.path.text();
        session.upload.reset();
        session.ignoringData = true;
        throw ServerError(400, "More data than announced for " + path + "; the upload was dropped");
    }
    try {
        upload.file->write(data, length);
    } catch (const ServerError &) {
        // A frame that could not be written leaves a gap: the rest of this upload is worthless.
        session.upload.reset();
        session.ignoringData = true;
        throw;
    }
    const std::int64_t received = upload.file->size();
    send(connection,
        Json { { "type", "UPLOAD_PROGRESS" }, { "path", upload.path.text() }, { "receivedSize", received },
            { "totalSize", upload.totalSize }, { "percentage", percentage(received, upload.totalSize) } });
    if (received == upload.totalSize) {
        completeUpload(connection, session);
    }
}

/** Joins fragmented messages; returns the opcode of a complete message, or 0 while one is open. */
int collectFrame(ChannelSession &session, int flags, const char *data, size_t length)
{
    const int opcode = flags & 0x0F;
    const bool final = (flags & 0x80) != 0;
    if (opcode != MG_WEBSOCKET_OPCODE_CONTINUATION) {
        session.fragmentOpcode = opcode;
        session.pending.clear();
    }
    if (session.pending.size() + length > kMaxTextBytes && session.fragmentOpcode == MG_WEBSOCKET_OPCODE_TEXT) {
        session.pending.clear();
        throw ServerError(413, "Text message too long");
    }
    session.pending.append(data, length);
    return final ? session.fragmentOpcode : 0;
}

int connectHandler(const mg_connection *connection, void *data)
{
    auto &server = *static_cast<SyncServer *>(data);
    try {
        const QueryValues query = parseQuery(mg_get_request_info(connection)->query_string);
        const auto token = query.find("token");
        const auto user = token == query.end() ? std::nullopt : server.accounts().authenticate(token->second);
        if (!user) {
            std::cerr << "Transfer channel refused: missing or invalid token" << std::endl;
            return 1;
        }
        mg_set_user_connection_data(
            connection, new ChannelSession { &server, *user, token->second, std::nullopt, false, 0, {} });
        return 0;
    } catch (const std::exception &) {
        return 1;
    }
}

void readyHandler(mg_connection *connection, void *)
{
    send(connection, Json { { "type", "connected" }, { "message", "Connected to file transfer session" } });
}

int dataHandler(mg_connection *connection, int flags, char *data, size_t length, void *)
{
    auto *session = static_cast<ChannelSession *>(mg_get_user_connection_data(connection));
    const int opcode = flags & 0x0F;
    if (opcode == MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE) {
        return 0;
    }
    if (opcode == MG_WEBSOCKET_OPCODE_PING) {
        mg_websocket_write(connection, MG_WEBSOCKET_OPCODE_PONG, data, length);
        return 1;
    }
    if (opcode == MG_WEBSOCKET_OPCODE_PONG || !session) {
        return 1;
    }
    try {
        const int complete = collectFrame(*session, flags, data, length);
        if (complete == MG_WEBSOCKET_OPCODE_TEXT) {
            handleText(connection, *session, session->pending);
        } else if (complete == MG_WEBSOCKET_OPCODE_BINARY) {
            handleBinary(connection, *session, session->pending.data(), session->pending.size());
        }
    } catch (const ServerError &error) {
        sendError(connection, error.what());
    } catch (const std::exception &error) {
        std::cerr << "Transfer channel error: " << error.what() << std::endl;
        session->upload.reset();
        sendError(connection, "Internal server error");
    }
    return 1;
}

void closeHandler(const mg_connection *connection, void *)
{
    // An upload cut off here is discarded with its temporary file.
    delete static_cast<ChannelSession *>(mg_get_user_connection_data(connection));
}

} // namespace

void registerTransferChannel(mg_context *context, SyncServer &server)
{
    mg_set_websocket_handler(
        context, "/ws/file-transfer", connectHandler, readyHandler, dataHandler, closeHandler, &server);
}

} // namespace quillbayserver
