#pragma once
// Where and how large the program's windows open: within the screen's available area,
// centred on it where the window asks for that, fixed borders at the size the contents
// need, and drop-down lists with a set number of rows; and coloured captions that keep
// their fonts.
class QColor;
class QComboBox;
class QString;
class QTabWidget;
class QWidget;

namespace formplace {

// Limits a window's size, its least size and (for a fixed border) its fixed size to the
// available area of its screen.
void KeepOnScreen(QWidget* form);

// For a window with a fixed border: fixes it at its present size, grown where its layout
// needs more room for the present fonts, within the screen's available area.
void FixToContents(QWidget* form);

// Moves a window so that its frame stands in the middle of its screen's available area;
// a window not yet shown is fitted and centred once more when it is, its frame known.
void CentreOnScreen(QWidget* form);

// A drop-down list that shows `rows` rows at a time whatever the style: some styles open
// a list as a menu over the box, which ignores the row count.
void SetDropDownRows(QComboBox* box, int rows);

// Gives every control inside a window the font it would inherit from the control holding
// it, down from the window's own; a control with a font of its own passes that one on. A
// skin's style sheet stops fonts passing down by themselves.
void HandFontsDown(QWidget* window);

// Adds a page to a tab control. The page keeps the tab control's font: a page moved into
// the control's page stack after a skin's style sheet has styled the stack takes the
// application's font instead.
void AddPage(QTabWidget* tabs, QWidget* page, const QString& caption);

// Colours a control's text (its caption, its edit and its list) through the palette: a
// style sheet would also give the control and its inner edit the application's font.
void SetTextColour(QWidget* control, const QColor& colour);

}  // namespace formplace
