#include "RepoPath.h"

#include "ServerError.h"

#include <algorithm>

namespace quillbayserver {

namespace {

// Names are stored as they come, so they must be valid UTF-8: the listing is JSON text.
bool isValidUtf8(const std::string &text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        if (c < 0x80) {
            extra = 0;
        } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
        } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
            extra = 3;
        } else {
            return false;
        }
        if (i + extra >= text.size() && extra > 0) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

void checkSegment(const std::string &segment, const std::string &whole)
{
    if (segment.empty()) {
        throw ServerError(400, "Invalid path (empty segment): " + whole);
    }
    if (segment == "." || segment == "..") {
        throw ServerError(400, "Invalid path (relative segment): " + whole);
    }
}

void checkCharacters(const std::string &text)
{
    if (text.find('\0') != std::string::npos) {
        throw ServerError(400, "Invalid path (NUL character)");
    }
    if (text.find('\\') != std::string::npos) {
        throw ServerError(400, "Invalid path (backslash): " + text);
    }
    if (!isValidUtf8(text)) {
        throw ServerError(400, "Invalid path (not UTF-8)");
    }
}

} // namespace

RepoPath RepoPath::parse(const std::string &text)
{
    if (text.empty()) {
        throw ServerError(400, "Invalid path (empty)");
    }
    checkCharacters(text);
    if (text.front() == '/') {
        throw ServerError(400, "Invalid path (absolute): " + text);
    }
    RepoPath path;
    size_t start = 0;
    while (true) {
        const size_t slash = text.find('/', start);
        const std::string segment = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        checkSegment(segment, text);
        path.m_segments.push_back(segment);
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return path;
}

RepoPath RepoPath::parseSegment(const std::string &text)
{
    checkCharacters(text);
    if (text.find('/') != std::string::npos) {
        throw ServerError(400, "Invalid name (contains '/'): " + text);
    }
    checkSegment(text, text);
    RepoPath path;
    path.m_segments.push_back(text);
    return path;
}

std::string RepoPath::text() const
{
    std::string result;
    for (const auto &segment : m_segments) {
        if (!result.empty()) {
            result += '/';
        }
        result += segment;
    }
    return result;
}

RepoPath RepoPath::joined(const RepoPath &relative) const
{
    RepoPath result = *this;
    result.m_segments.insert(result.m_segments.end(), relative.m_segments.begin(), relative.m_segments.end());
    return result;
}

bool RepoPath::isWithin(const RepoPath &other) const
{
    return m_segments.size() >= other.m_segments.size()
        && std::equal(other.m_segments.begin(), other.m_segments.end(), m_segments.begin());
}

} // namespace quillbayserver
