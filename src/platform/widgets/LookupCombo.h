#pragma once

#include <QComboBox>
#include <QStringList>
#include <QVariant>

class Query;

/// A key chosen by its description: each item shows a text and carries its key as item
/// data; value: the key of the current item (null when none).
///
/// The drop-down list may show more than one column (a code's name and the code): the first
/// column is the text of the closed combo, the others are shown beside it in the list.
class LookupCombo : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit LookupCombo(QWidget *parent = nullptr);

    QVariant value() const;
    void setValue(const QVariant &value);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    /// The arrow keys on the closed combo open the list instead of changing the value unseen
    /// (off by default: the arrows step through the items).
    bool arrowsOpenList() const { return m_arrowsOpenList; }
    void setArrowsOpenList(bool open) { m_arrowsOpenList = open; }

    /// Number of columns the drop-down list shows (1 by default); changing it drops the items.
    int listColumnCount() const { return m_listColumns; }
    void setListColumnCount(int columns);
    /// An item with one text per list column (missing ones stay blank) and its key.
    void addRow(const QStringList &texts, const QVariant &key);
    /// Replaces the items by the rows of an open query: the key field and the list fields
    /// (names joined by ";", shown in that order with their display format). The list
    /// shows as many columns as fields are named. Unknown names throw DbError.
    void fillFrom(const Query &query, const QString &keyField, const QString &listFields);
    /// The text of a column of an item (column 0: the text of the closed combo).
    QString textAt(int item, int column) const;

    void showPopup() override;

signals:
    void valueChanged(const QVariant &value);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    bool m_readOnly = false;
    bool m_arrowsOpenList = false;
    int m_listColumns = 1;
};
