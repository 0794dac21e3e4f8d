#pragma once

#include <QString>

namespace quillbay {

/**
 * An editor that may hold text not yet written, and writes it when it closes, implements this.
 * When the open file is renamed or moved, the content panel keeps such an editor and sends it
 * after its file; when the file is deleted, it tells the editor to let its unsaved text go, so
 * that closing does not bring the deleted file back. Other editors are closed in both cases.
 */
class FollowsItsFile
{
public:
    virtual ~FollowsItsFile() = default;

    /** The open file is now `file`: what the editor shows and writes from now on is there. */
    virtual void followFileTo(const QString &file) = 0;
    /** The open file was deleted: the editor must not write it again, not even when closing. */
    virtual void forgetUnsavedText() = 0;
};

} // namespace quillbay
