#pragma once

#include <stdexcept>
#include <string>

namespace quillbayserver {

/**
 * A failure that ends one request: the HTTP status it answers with and a message for the client.
 * WebSocket handlers send the same message in an "error" frame.
 */
class ServerError : public std::runtime_error
{
public:
    ServerError(int status, const std::string &message)
        : std::runtime_error(message)
        , m_status(status)
    {
    }

    int status() const { return m_status; }

private:
    int m_status = 500;
};

} // namespace quillbayserver
