#include "ui/ConsoleColorsDialog.h"

#include "model/ColorText.h"
#include "model/ConsoleColor.h"
#include "ui/LevelsSign.h"
#include "widgets/ScreenRoom.h"

#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr QSize kSwatchSize(40, 20);

} // namespace

ConsoleColorsDialog::ConsoleColorsDialog(const std::array<TColor, 3> &current, ConsoleLevels levels, QWidget *owner)
    : QDialog(owner), m_current(current), m_levels(levels)
{
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(windowTitle() + LevelsSign(levels));
    Grid->SetDisplayLevels(levels);
    // A problem with the typed text stands out in dark red.
    QPalette problemPalette = ProblemLabel->palette();
    problemPalette.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x20));
    ProblemLabel->setPalette(problemPalette);
    // Room for two lines, so that the dialog keeps its size when a problem is shown.
    ProblemLabel->setMinimumHeight(2 * ProblemLabel->fontMetrics().lineSpacing());

    connect(Grid, &ConsoleColorGrid::selectionMoved, this, [this](ConsoleGrid::Cell cell) {
        Choose(ColorOfLevels(ConsoleGrid::LevelsAt(cell)), From::Grid);
        ShowSelectedCell();
    });
    connect(Grid, &ConsoleColorGrid::cellActivated, this, [this] {
        if (ButtonBox->button(QDialogButtonBox::Ok)->isEnabled())
            accept();
    });
    for (QSpinBox *spin : {RedLevel, GreenLevel, BlueLevel})
        connect(spin, &QSpinBox::valueChanged, this, [this] {
            Choose(ColorOfLevels({RedLevel->value(), GreenLevel->value(), BlueLevel->value()}), From::Levels);
        });
    connect(CodeEdit, &QLineEdit::textEdited, this, &ConsoleColorsDialog::TextEdited);
    QRadioButton *const targets[] = {Target1, Target2, Target3};
    for (int k = 1; k <= 3; ++k)
        connect(targets[k - 1], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                SetTarget(k);
        });

    SetTarget(1);
    Grid->setFocus();
    FitToScreen();
}

void ConsoleColorsDialog::FitToScreen()
{
    // Everything in view: the scrolling area as large as what it holds. (Limits set here
    // before are let go first, so that the layout sets the dialog's own again.)
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    OwnPicture->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    ContentArea->adjustSize();
    ContentScroll->setMinimumSize(ContentArea->sizeHint());
    layout()->activate();
    const QSize whole = sizeHint().expandedTo(minimumSizeHint());
    const QSize room = RoomOnScreen(parentWidget());
    const bool fits = room.isEmpty() || (whole.width() <= room.width() && whole.height() <= room.height());
    // Whole, nothing scrolls: no scroll bar left over from a size the dialog had on its way.
    const Qt::ScrollBarPolicy bars = fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    ContentScroll->setHorizontalScrollBarPolicy(bars);
    ContentScroll->setVerticalScrollBarPolicy(bars);
    if (fits) {
        setFixedSize(whole);
        return;
    }
    // Too large for the screen: the controls scroll, the row with OK and Cancel stays,
    // and the cars, at their smallest, leave the grid what room there is.
    ContentScroll->setMinimumSize(0, 0);
    OwnPicture->setMaximumSize(OwnPicture->minimumSizeHint());
    layout()->activate();
    setMaximumSize(whole);
    resize(whole.boundedTo(room).expandedTo(minimumSizeHint()));
}

void ConsoleColorsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Where the controls scroll, the colour the arrow keys start from is in view.
    ShowSelectedCell();
}

void ConsoleColorsDialog::ShowSelectedCell()
{
    const QRect cell = Grid->CellRect(Grid->Selected());
    const QPoint centre = Grid->mapTo(ContentArea, cell.center());
    // With a cell or two around it, so that its neighbours show where the keys lead.
    ContentScroll->ensureVisible(centre.x(), centre.y(), 2 * cell.width(), 2 * cell.height());
}

void ConsoleColorsDialog::ShowOwnPicture()
{
    OwnPicture->show();
    FitToScreen();
}

std::array<TColor, 3> ConsoleColorsDialog::Candidate() const
{
    std::array<TColor, 3> colors = m_current;
    colors.at(static_cast<std::size_t>(m_target - 1)) = m_chosen;
    return colors;
}

void ConsoleColorsDialog::SetTarget(int k)
{
    m_target = k;
    QRadioButton *const targets[] = {Target1, Target2, Target3};
    {
        const QSignalBlocker blocker(targets[k - 1]);
        targets[k - 1]->setChecked(true);
    }
    // Tab enters the three at the one checked, as it does after the user moved there.
    for (QRadioButton *target : targets)
        target->setFocusPolicy(target == targets[k - 1] ? Qt::StrongFocus : Qt::ClickFocus);
    const TColor current = m_current.at(static_cast<std::size_t>(k - 1));
    CurrentSwatch->setPixmap(SwatchOf(current));
    CurrentCode->setText(ColorCode(current));
    Grid->SetMarked(ConsoleGrid::CellOf(LevelsOf(current)));
    if (!m_picked)
        Choose(current, From::Elsewhere);
    emit candidateChanged();
}

void ConsoleColorsDialog::Choose(TColor colour, From from)
{
    m_chosen = SnapToConsole(colour);
    if (from != From::Elsewhere)
        m_picked = true;
    const ColorLevels levels = LevelsOf(m_chosen);
    if (from != From::Grid)
        Grid->SetSelected(ConsoleGrid::CellOf(levels));
    if (from != From::Levels) {
        const QSignalBlocker red(RedLevel), green(GreenLevel), blue(BlueLevel);
        RedLevel->setValue(levels.red);
        GreenLevel->setValue(levels.green);
        BlueLevel->setValue(levels.blue);
    }
    if (from != From::Text) {
        // A colour picked elsewhere replaces whatever was typed, and any complaint about it.
        CodeEdit->setText(ColorCode(m_chosen));
        ProblemLabel->clear();
        ButtonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
    }
    NewSwatch->setPixmap(SwatchOf(m_chosen));
    NewCode->setText(ColorCode(m_chosen));
    if (from != From::Elsewhere) // SetTarget tells of its own change once it is whole
        emit candidateChanged();
}

void ConsoleColorsDialog::TextEdited(const QString &text)
{
    const QString typed = text.trimmed();
    const ParsedColor parsed = ParseColorText(typed, ColorForms(ColorForm::Code) | ColorForm::Web);
    // While the text is no colour, OK (and so Enter) takes nothing: the user sees why.
    ButtonBox->button(QDialogButtonBox::Ok)->setEnabled(parsed.ok());
    if (!parsed.ok()) {
        // An explanation in brackets at the end starts its own line rather than breaking anywhere.
        QString problem = parsed.problem;
        const qsizetype bracket = problem.lastIndexOf(QStringLiteral(" ("));
        if (bracket > 0 && problem.endsWith(QLatin1Char(')')))
            problem[bracket] = QLatin1Char('\n');
        ProblemLabel->setText(typed.isEmpty() ? tr("Type a colour code such as 042C, or #RRGGBB.")
                                              : tr("\"%1\" is %2.").arg(typed, problem));
        return;
    }
    ProblemLabel->clear();
    Choose(parsed.color, From::Text);
}

QPixmap ConsoleColorsDialog::SwatchOf(TColor colour) const
{
    const TColor shown = DisplayColor(colour, m_levels);
    QPixmap swatch(kSwatchSize);
    swatch.fill(QColor(RedOf(shown), GreenOf(shown), BlueOf(shown)));
    QPainter painter(&swatch);
    painter.setPen(Qt::black);
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    return swatch;
}
