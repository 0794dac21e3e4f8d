#include "HttpSupport.h"
#include "ListingCodec.h"
#include "MultipartForm.h"
#include "ServerError.h"
#include "SyncServer.h"
#include "TemporaryFile.h"

#include <civetweb.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <vector>

namespace quillbayserver {

namespace {

using Json = nlohmann::ordered_json;

constexpr size_t kMaxLoginBody = 64 * 1024;

/** What one request below /api names: its method, its URL segments after "api" and its query. */
struct ApiRequest
{
    mg_connection *connection = nullptr;
    std::string method;
    std::vector<std::string> segments;
    QueryValues query;
};

/** Splits the still encoded path at "/" first, then decodes each segment on its own. */
std::vector<std::string> splitUri(const std::string &uri)
{
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= uri.size()) {
        size_t slash = uri.find('/', start);
        if (slash == std::string::npos) {
            slash = uri.size();
        }
        const std::string raw = uri.substr(start, slash - start);
        std::vector<char> buffer(raw.size() + 1);
        const int length = mg_url_decode(
            raw.data(), static_cast<int>(raw.size()), buffer.data(), static_cast<int>(buffer.size()), 0);
        if (length < 0) {
            throw ServerError(400, "Malformed URL");
        }
        segments.emplace_back(buffer.data(), static_cast<size_t>(length));
        start = slash + 1;
    }
    return segments;
}

std::string requireText(const Json &body, const char *key)
{
    const auto found = body.find(key);
    if (found == body.end()) {
        throw ServerError(400, std::string("Missing field: ") + key);
    }
    if (!found->is_string()) {
        throw ServerError(400, std::string("Field must be text: ") + key);
    }
    return found->get<std::string>();
}

Json userJson(const UserRecord &user)
{
    Json json;
    json["email"] = user.email;
    json["id"] = user.id;
    json["name"] = user.name ? Json(*user.name) : Json(nullptr);
    json["repositoryId"] = user.repositoryId;
    return json;
}

void login(const ApiRequest &request, SyncServer &server)
{
    const Json body = Json::parse(readBody(request.connection, kMaxLoginBody), nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        throw ServerError(400, "The body must be a JSON object");
    }
    const auto result = server.accounts().login(requireText(body, "email"), requireText(body, "password"));
    if (!result) {
        throw ServerError(401, "Invalid email or password");
    }
    Json answer;
    answer["token"] = result->token;
    answer["user"] = userJson(result->user);
    sendJson(request.connection, 200, answer.dump());
}

UserRecord authenticate(const ApiRequest &request, SyncServer &server, bool tokenMayBeInQuery = false)
{
    auto token = bearerToken(request.connection);
    if (!token && tokenMayBeInQuery) {
        if (const auto value = request.query.find("token"); value != request.query.end()) {
            token = value->second;
        }
    }
    if (!token) {
        throw ServerError(401, "Missing bearer token");
    }
    auto user = server.accounts().authenticate(*token);
    if (!user) {
        throw ServerError(401, "Invalid or expired token");
    }
    return *user;
}

void listingByName(const ApiRequest &request, SyncServer &server)
{
    // This URL names no repository and the client builds it apart from the others, so it may
    // carry its token as a query value rather than in the header.
    const UserRecord user = authenticate(request, server, true);
    const RepoPath workspace = RepoPath::parseSegment(requireValue(request.query, "name"));
    const auto entries = server.content().listing(user.repositoryId, workspace);
    if (!entries) {
        throw ServerError(404, "Workspace not found: " + workspace.text());
    }
    sendText(request.connection, 200, encodeServerListing(*entries));
}

/** A path that names a file inside a workspace, never a workspace itself. */
RepoPath filePath(const std::string &text)
{
    RepoPath path = RepoPath::parse(text);
    if (path.isWorkspace()) {
        throw ServerError(400, "A file must lie inside a workspace: " + text);
    }
    return path;
}

void uploadFile(const ApiRequest &request, SyncServer &server, const UserRecord &user)
{
    auto makeFile = [&] { return server.content().receive(user.repositoryId); };
    ReceivedForm form = receiveForm(request.connection, makeFile, server.settings().maxUploadBytes);
    const auto path = form.fields.find("path");
    if (path == form.fields.end()) {
        throw ServerError(400, "Missing form field: path");
    }
    std::optional<Milliseconds> modified;
    if (const auto time = form.fields.find("modified"); time != form.fields.end()) {
        modified = parseListingTime(time->second);
        if (!modified) {
            throw ServerError(400, "Field modified is not a time like 2024-05-01T09:30:12.345: " + time->second);
        }
    }
    form.file->commit(filePath(path->second), modified);
    sendJson(request.connection, 200, Json { { "path", path->second }, { "size", form.file->size() } }.dump());
}

void downloadFile(const ApiRequest &request, SyncServer &server, const UserRecord &user)
{
    const RepoPath path = filePath(requireValue(request.query, "path"));
    const auto file = server.content().open(user.repositoryId, path);
    mg_response_header_start(request.connection, 200);
    mg_response_header_add(request.connection, "Content-Type", "application/octet-stream", -1);
    mg_response_header_add(request.connection, "Content-Length", std::to_string(file->size()).c_str(), -1);
    mg_response_header_send(request.connection);
    std::vector<char> buffer(1 << 16);
    while (const size_t read = file->read(buffer.data(), buffer.size())) {
        if (mg_write(request.connection, buffer.data(), read) <= 0) {
            break;
        }
    }
}

void uploadWorkspaceZip(const ApiRequest &request, SyncServer &server, const UserRecord &user, const std::string &name)
{
    const RepoPath workspace = RepoPath::parseSegment(name);
    const auto temporary = server.settings().dataFolder / "tmp";
    TemporaryFile *zip = nullptr;
    auto makeFile = [&]() -> std::unique_ptr<IncomingFile> {
        auto file = std::make_unique<TemporaryFile>(temporary);
        zip = file.get();
        return file;
    };
    {
        ReceivedForm form = receiveForm(request.connection, makeFile, server.settings().maxUploadBytes);
        const ZipLimits limits { server.settings().maxZipEntries, server.settings().maxZipUnpackedBytes };
        zip->finish();
        server.content().importZip(user.repositoryId, workspace, zip->path(), limits);
    }
    // The received ZIP is removed with its form, before the answer: a client that has its answer
    // finds nothing of the upload left in tmp/.
    sendJson(request.connection, 200, Json { { "workspace", name } }.dump());
}

void sendDone(const ApiRequest &request)
{
    drainBody(request.connection);
    sendJson(request.connection, 200, "{\"success\":true}");
}

void repositoryRequest(const ApiRequest &request, SyncServer &server)
{
    const UserRecord user = authenticate(request, server);
    if (request.segments[0] != user.repositoryId) {
        throw ServerError(403, "This token does not open repository " + request.segments[0]);
    }
    const std::string endpoint = request.segments.size() > 1 ? request.segments[1] : "";
    const std::string &method = request.method;
    const size_t count = request.segments.size();
    auto &content = server.content();
    if (endpoint == "files" && count == 2) {
        if (method == "POST") {
            return uploadFile(request, server, user);
        }
        if (method == "GET") {
            return downloadFile(request, server, user);
        }
        if (method == "PUT") {
            const RepoPath from = RepoPath::parse(requireValue(request.query, "oldPath"));
            const RepoPath to = RepoPath::parse(requireValue(request.query, "newPath"));
            if (to.isWorkspace() && !from.isWorkspace()) {
                throw ServerError(400, "A file must lie inside a workspace: " + to.text());
            }
            content.rename(user.repositoryId, from, to);
            return sendDone(request);
        }
        if (method == "DELETE") {
            content.removeFile(user.repositoryId, filePath(requireValue(request.query, "path")));
            return sendDone(request);
        }
    } else if (endpoint == "folder" && count == 2 && method == "POST") {
        content.createFolder(user.repositoryId, RepoPath::parse(requireValue(request.query, "folderPath")));
        return sendDone(request);
    } else if (endpoint == "directories" && count == 2 && method == "DELETE") {
        content.removeFolder(user.repositoryId, RepoPath::parse(requireValue(request.query, "path")));
        return sendDone(request);
    } else if (endpoint == "workspaces" && count == 2 && method == "GET") {
        auto names = Json::array();
        for (const auto &name : content.workspaces(user.repositoryId)) {
            names.push_back(Json { { "name", name } });
        }
        return sendJson(request.connection, 200, names.dump(-1, ' ', false, Json::error_handler_t::replace));
    } else if (endpoint == "workspaces" && count == 3 && method == "POST") {
        return uploadWorkspaceZip(request, server, user, request.segments[2]);
    } else if (endpoint != "files" && endpoint != "folder" && endpoint != "directories" && endpoint != "workspaces") {
        throw ServerError(404, "No such endpoint");
    }
    throw ServerError(count > 3 ? 404 : 405, "Method " + method + " is not allowed here");
}

void route(const ApiRequest &request, SyncServer &server)
{
    const auto &segments = request.segments;
    if (segments.size() == 2 && segments[0] == "auth" && segments[1] == "login") {
        if (request.method != "POST") {
            throw ServerError(405, "Use POST to log in");
        }
        return login(request, server);
    }
    if (segments.size() == 2 && segments[0] == "workspaces" && segments[1] == "by-name") {
        if (request.method != "GET") {
            throw ServerError(405, "Use GET for a workspace listing");
        }
        return listingByName(request, server);
    }
    if (segments.empty() || segments[0].empty()) {
        throw ServerError(404, "No such endpoint");
    }
    repositoryRequest(request, server);
}

} // namespace

int handleApiRequest(mg_connection *connection, SyncServer &server)
{
    const mg_request_info *info = mg_get_request_info(connection);
    ApiRequest request;
    request.connection = connection;
    request.method = info->request_method;
    int status = 200;
    try {
        // The raw URI keeps ".." and percent escapes as sent, so they are refused, not resolved.
        std::string uri = info->local_uri_raw ? info->local_uri_raw : "";
        if (uri.rfind("//", 0) == 0) {
            // A server address typed with a trailing slash: the client appends "/api/..." as is.
            uri.erase(0, 1);
        }
        if (uri.rfind("/api/", 0) != 0) {
            throw ServerError(404, "No such endpoint");
        }
        request.segments = splitUri(uri.substr(5));
        request.query = parseQuery(info->query_string);
        route(request, server);
    } catch (const ServerError &error) {
        status = error.status();
        sendText(connection, status, error.what());
    } catch (const std::filesystem::filesystem_error &error) {
        status = 500;
        std::cerr << "Storage error: " << error.code().message() << std::endl;
        sendText(connection, status, "Storage error: " + error.code().message());
    } catch (const std::exception &error) {
        status = 500;
        std::cerr << "Internal error: " << error.what() << std::endl;
        sendText(connection, status, "Internal server error");
    }
    if (status >= 400) {
        // The query is left out: it is client data and, on other routes, may hold a token.
        std::cerr << request.method << ' ' << (info->local_uri_raw ? info->local_uri_raw : "") << ' ' << status
                  << std::endl;
    }
    return status;
}

} // namespace quillbayserver
