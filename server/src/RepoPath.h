#pragma once

#include <string>
#include <vector>

namespace quillbayserver {

/**
 * A path inside one repository, already checked: its segments are never empty, ".", "..", and
 * hold no "/", backslash or NUL, so joining them below the repository folder cannot leave it.
 * The first segment is the workspace.
 */
class RepoPath
{
public:
    /** Checks a client's "Workspace/dir/file" text; throws ServerError 400 when it could escape. */
    static RepoPath parse(const std::string &text);
    /** Checks a single name (a workspace name in a URL); throws ServerError 400 like parse. */
    static RepoPath parseSegment(const std::string &text);

    const std::vector<std::string> &segments() const { return m_segments; }
    const std::string &workspace() const { return m_segments.front(); }
    /** The path with "/" between its segments, as the client writes it. */
    std::string text() const;
    /** This path followed by the segments of a relative one. */
    RepoPath joined(const RepoPath &relative) const;
    bool isWorkspace() const { return m_segments.size() == 1; }
    /** True when this path is other or lies below it. */
    bool isWithin(const RepoPath &other) const;

private:
    std::vector<std::string> m_segments;
};

} // namespace quillbayserver
