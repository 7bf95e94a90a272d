/*
 * Opens one attachment through the shell, choosing the way from the name in its record. The tests
 * run in a fixed order: links go out first because they would fail the bare-name test, and only a
 * bare name is joined to the store folder.
 */
#include "scrivo/show_document.h"

#include "platform/codepage.h"
#include "platform/help_pages.h"
#include "platform/path_text.h"
#include "scrivo/document_names.h"
#include "scrivo/missing_documents.h"
#include "scrivo/texts.h"

namespace scrivo {
namespace fs = std::filesystem;

void DocumentOpener::showDocument(int viewPosition) {
  // A position outside the view, such as -1 for no row, is ignored without a message.
  if (viewPosition < 0 || viewPosition >= c_.Docs.GetCount()) return;
  const std::string name = fieldText(c_.Docs.GetDoc(viewPosition).Document);
  const std::string shown = platform::cp1252ToUtf8(name);
  if (isLink(name)) {
    // A link that nothing could open is said, never passed over in silence.
    if (c_.shell.openAddress(shown) != platform::Shell::OpenResult::opened) {
      c_.prompts.message(messages::noProgram(shown), texts::kShowCaption, Icon::information);
    }
    return;
  }
  if (!isBareName(name)) {
    c_.prompts.message(messages::notABareName(shown, "it was not opened."), texts::kBadNameCaption,
                       Icon::error);
    return;
  }
  if (isMissing(c_, viewPosition)) {
    const std::optional<fs::path> found = c_.prompts.askWhereMissingFileIs(shown);
    // Only a finished copy goes on to open the file; copyBack has already told the user of a
    // refusal or failure.
    if (!found || MissingFileFinder(c_).copyBack(viewPosition, *found) != Outcome::done) return;
  }
  const fs::path file = c_.env.resolveName(c_.storeFolder() / platform::pathFromUtf8(shown));
  // The chooser, or the message in its place, is for files that no program is associated with.
  if (c_.shell.openFile(file) != platform::Shell::OpenResult::noAssociatedProgram) return;
  if (c_.shell.hasOpenWithChooser()) {
    c_.shell.openWith(file);
  } else {
    c_.prompts.message(messages::noProgram(shown), texts::kShowCaption, Icon::information);
  }
}

void DocumentOpener::showHelp() {
  c_.shell.openFile(platform::findHelpPage(
      platform::pathFromUtf8(c_.session.DataFolder) / texts::kHelpFolder, texts::kHelpPage));
}

}  // namespace scrivo
