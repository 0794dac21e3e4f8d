#include "MultipartForm.h"

#include "ServerError.h"

#include <civetweb.h>

#include <cstring>
#include <optional>

namespace quillbayserver {

namespace {

constexpr size_t kMaxFieldBytes = 64 * 1024;

struct FormState
{
    const std::function<std::unique_ptr<IncomingFile>()> *makeFile = nullptr;
    std::int64_t maxFileBytes = 0;
    ReceivedForm form;
    std::string currentField;
    bool inFile = false;
    std::optional<ServerError> failure;
};

int fieldFound(const char *key, const char *filename, char *, size_t, void *userData)
{
    auto &state = *static_cast<FormState *>(userData);
    state.currentField = key ? key : "";
    state.inFile = false;
    // CivetWeb gives text fields an empty file name rather than none.
    const bool isFilePart = filename && *filename;
    if (state.currentField == "file" && isFilePart) {
        if (state.form.file) {
            state.failure.emplace(400, "The form holds more than one file part");
            return MG_FORM_FIELD_STORAGE_ABORT;
        }
        state.form.file = (*state.makeFile)();
        state.inFile = true;
        return MG_FORM_FIELD_STORAGE_GET;
    }
    if (isFilePart) {
        return MG_FORM_FIELD_STORAGE_SKIP;
    }
    state.form.fields.try_emplace(state.currentField);
    return MG_FORM_FIELD_STORAGE_GET;
}

int fieldGet(const char *, const char *value, size_t length, void *userData)
{
    auto &state = *static_cast<FormState *>(userData);
    try {
        if (state.inFile) {
            if (state.form.file->size() + static_cast<std::int64_t>(length) > state.maxFileBytes) {
                state.failure.emplace(413, "The file is larger than the server allows");
                return MG_FORM_FIELD_HANDLE_ABORT;
            }
            state.form.file->write(value, length);
            return MG_FORM_FIELD_HANDLE_GET;
        }
        auto &field = state.form.fields[state.currentField];
        if (field.size() + length > kMaxFieldBytes) {
            state.failure.emplace(400, "The form field " + state.currentField + " is too long");
            return MG_FORM_FIELD_HANDLE_ABORT;
        }
        field.append(value, length);
        return MG_FORM_FIELD_HANDLE_GET;
    } catch (const ServerError &error) {
        state.failure.emplace(error);
        return MG_FORM_FIELD_HANDLE_ABORT;
    }
}

int fieldStore(const char *, long long, void *)
{
    return MG_FORM_FIELD_HANDLE_NEXT;
}

} // namespace

ReceivedForm receiveForm(mg_connection *connection, const std::function<std::unique_ptr<IncomingFile>()> &makeFile,
    std::int64_t maxFileBytes)
{
    const char *contentType = mg_get_header(connection, "Content-Type");
    if (!contentType || std::strncmp(contentType, "multipart/form-data", 19) != 0) {
        throw ServerError(400, "Expected a multipart/form-data body");
    }
    // Room for the boundaries and the small fields around the file part.
    const long long declared = mg_get_request_info(connection)->content_length;
    if (declared > maxFileBytes + static_cast<long long>(kMaxFieldBytes) * 4) {
        throw ServerError(413, "The file is larger than the server allows");
    }
    FormState state;
    state.makeFile = &makeFile;
    state.maxFileBytes = maxFileBytes;
    mg_form_data_handler handler { fieldFound, fieldGet, fieldStore, &state };
    const int handled = mg_handle_form_request(connection, &handler);
    if (state.failure) {
        throw *state.failure;
    }
    if (handled < 0) {
        throw ServerError(400, "Malformed or truncated multipart body");
    }
    if (!state.form.file) {
        throw ServerError(400, "The form has no file part named \"file\"");
    }
    return std::move(state.form);
}

} // namespace quillbayserver
