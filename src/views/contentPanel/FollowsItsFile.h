#pragma once

#include <QString>

namespace quillbay {

/**
 * An editor that may hold text not yet written, and writes it when it closes, implements this.
 * Before the content panel lets such an editor go, it has it write what it holds, so that the
 * editor made next, which may read the same file at once, finds the text on disk; an editor whose
 * write fails is kept open with its text, on its file, in place of the one asked for. When the open
 * file is renamed or moved, the panel keeps the editor and sends it after its file; when the
 * file is deleted, it tells the editor to let its unsaved text go, so that closing does not
 * bring the deleted file back. Other editors are closed in both cases.
 */
class FollowsItsFile
{
public:
    virtual ~FollowsItsFile() = default;

    /** The open file is now `file`: what the editor shows and writes from now on is there. */
    virtual void followFileTo(const QString &file) = 0;
    /** The open file was deleted: the editor must not write it again, not even when closing. */
    virtual void forgetUnsavedText() = 0;
    /**
     * The editor is about to close: writes what it holds and has not written yet, on the calling
     * thread, so it is on disk when this returns; a save of the file still being written lands
     * first and none lands after it. True when nothing is left unwritten. False when the write
     * failed: the failure is shown, and the editor still holds its text and can be kept open, and
     * asked again later.
     */
    virtual bool writeUnsavedText() = 0;
};

} // namespace quillbay
