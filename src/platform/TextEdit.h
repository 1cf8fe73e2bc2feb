#pragma once
// Editing a text field's value by whole UTF-8 letters, so Backspace never leaves half
// of an accented letter behind and the length limit counts letters, not bytes.
#include <string>
#include <string_view>

#include "platform/Facets.h"

namespace ink::TextEdit {

/// Letters (code points) in a UTF-8 text; a stray byte counts as one.
int Length(std::string_view s);
/// Inserts typed text at the caret: letters the field refuses (control characters,
/// those Accepts rejects, broken bytes) are dropped, and typing stops at MaxLength.
/// True when the value changed.
bool Insert(TextFieldFacet& f, std::string_view sTyped);
/// Removes the letter before (Backspace) or after (Delete) the caret.
bool Backspace(TextFieldFacet& f);
bool DeleteForward(TextFieldFacet& f);
/// Moves the caret by whole letters; true when it moved.
bool MoveCaret(TextFieldFacet& f, int nLetters);
void CaretHome(TextFieldFacet& f);
void CaretEnd(TextFieldFacet& f);
/// Replaces the value (cut to MaxLength) and puts the caret at its end.
void SetValue(TextFieldFacet& f, std::string_view s);

}  // namespace ink::TextEdit
