#pragma once

#include "ContentStore.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

struct mg_connection;

namespace quillbayserver {

/** A multipart/form-data body: its small text fields and the one file part named "file". */
struct ReceivedForm
{
    std::map<std::string, std::string> fields;
    std::unique_ptr<IncomingFile> file;
};

/**
 * Reads a multipart/form-data request. The file part streams into a file from makeFile; text
 * fields are kept when small. Throws ServerError 400 for another content type, a malformed or
 * truncated body, a second file part or a missing one, 413 when the file passes maxFileBytes.
 */
ReceivedForm receiveForm(mg_connection *connection, const std::function<std::unique_ptr<IncomingFile>()> &makeFile,
    std::int64_t maxFileBytes);

} // namespace quillbayserver
