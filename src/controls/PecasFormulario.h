#pragma once

#include <QFrame>
#include <QLabel>
#include <QString>

#include "platform/widgets/FieldBinding.h"

class DataSource;

/// Small pieces the hand-built entry forms share.
namespace pecas {

/// Exit handlers stay quiet while the form moves the focus itself: counts the moves under way.
class Silencio
{
public:
    explicit Silencio(int &n) : m_n(n) { ++m_n; }
    ~Silencio() { --m_n; }
    Silencio(const Silencio &) = delete;
    Silencio &operator=(const Silencio &) = delete;

private:
    int &m_n;
};

/// A sunken panel that shows a text.
inline QLabel *painel(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

/// A framed area that groups boxes.
inline QFrame *moldura(QWidget *pai, const char *nome)
{
    auto *f = new QFrame(pai);
    f->setObjectName(QString::fromLatin1(nome));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

/// A box of kind T with its hint, bound to `campo` of `ds` (none without a data source).
template <typename T>
T *editor(QWidget *pai, const char *nome, DataSource *ds, const char *campo, const QString &dica = {})
{
    auto *e = new T(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setToolTip(dica);
    if (ds)
        bindField(e, ds, QString::fromLatin1(campo));
    return e;
}

} // namespace pecas
