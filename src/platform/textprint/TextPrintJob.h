#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// Print styles of a text-mode job. Columns are always counted in the job's default pitch;
/// a style changes how wide the characters of one text are on paper.
enum class TextStyle {
    Default,      ///< the job's default pitch
    Cpi10,
    Cpi12,
    Cpi17,
    Cpi20,
    BoldExpanded, ///< bold, double width over the condensed pitch
    Cpi10Bold,    ///< 10 cpi, bold
    Expanded,     ///< double width over the condensed pitch
};

struct TextPrintSettings
{
    int columns = 136;     ///< columns of a row, in the default pitch
    int linesPerInch = 8;  ///< 6 or 8
    int defaultPitch = 17; ///< characters per inch of TextStyle::Default: 10, 12, 17 or 20
    int pageLength = 66;   ///< rows of one form
    bool transliterate = true; ///< accented letters printed as their plain letters
    QString title;         ///< job title (preview caption, queue job name)
};

/// One text placed on a page: row and column are 1-based within the page.
struct TextItem
{
    int row = 0;
    int column = 0;
    QString text;
    TextStyle style = TextStyle::Default;
};

struct TextPage
{
    QList<TextItem> items; ///< in the order they were printed
};

/// A text-mode print job for continuous forms: texts placed by row and column.
///
/// Rows run on across the whole job, as on continuous paper: row r of the job falls on page
/// (r - 1) / pageLength, so a caller that counts its own rows never asks for a new page. Rows
/// and columns below 1 are refused (nothing is printed). The pages go to a preview, to a raw
/// printer queue or to a file (TextPrintOutput.h).
class TextPrintJob
{
public:
    explicit TextPrintJob(const TextPrintSettings &settings = {});

    TextPrintSettings &settings() { return m_settings; }
    const TextPrintSettings &settings() const { return m_settings; }

    /// Starts a new job: drops any page of a previous one.
    void open();
    bool isOpen() const { return m_open; }
    /// Places a text; false when refused (job not open, row or column below 1).
    bool print(int row, int column, const QString &text, TextStyle style = TextStyle::Default);
    /// Ends the job: its pages are final and ready to be sent.
    void close();
    /// Drops the job: no page is left to send.
    void abandon();
    bool isClosed() const { return m_closed; }

    const QList<TextPage> &pages() const { return m_pages; }
    int refused() const { return m_refused; }
    /// Texts that run past the right margin, pitch counted: the paper holds only their start.
    int cut() const { return m_cut; }

    /// The page as text: pageLength rows of one character per column, each text written over
    /// what lies below it, cut where the paper ends (its pitch counted: a 10 cpi character
    /// takes 1.7 columns of 17 cpi), trailing blanks removed.
    QStringList pageRows(int page) const;

private:
    TextPrintSettings m_settings;
    QList<TextPage> m_pages;
    bool m_open = false;
    bool m_closed = false;
    int m_refused = 0;
    int m_cut = 0;
};

namespace TextPrint {
/// Accented letters as their plain letters ("Ação" -> "Acao"); what is still outside ASCII
/// becomes "?". Control characters become blanks.
QString transliterate(const QString &text);
/// Characters per inch of a style in a job whose default pitch is `defaultPitch`.
int cpiOf(TextStyle style, int defaultPitch);
/// Characters of a style that the row holds from `column` to the right margin: the margin is
/// `columns` characters of the default pitch, and a character of another pitch (or a double
/// width one) takes its own width.
int room(const TextPrintSettings &settings, int column, TextStyle style);
}
