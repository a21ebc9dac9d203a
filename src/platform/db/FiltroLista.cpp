/*
 * Keeps a list's named filters and turns those in use into SQL conditions with bound values. A
 * filter is registered with adiciona, and define checks and converts its value by type; it is in
 * use exactly while that value is valid. The methods condicao and parametros walk the same
 * filters, one writing the text and the other the values, matched by the name F_ plus the filter's
 * name. Each condition begins with " and ", so the base statement given to aplica must already end
 * inside a where clause.
 */
#include "platform/db/FiltroLista.h"

#include "platform/db/Decimal.h"
#include "platform/db/Query.h"

namespace {
const char *textoOperador(FiltroLista::Operador op)
{
    switch (op) {
    case FiltroLista::Igual: return " = ";
    case FiltroLista::Diferente: return " <> ";
    case FiltroLista::MaiorIgual: return " >= ";
    case FiltroLista::MenorIgual: return " <= ";
    case FiltroLista::ComecaCom: return " starting with ";
    case FiltroLista::Contem: return " containing ";
    }
    return " = ";
}

// Blank text and an invalid date count as no value, which switches a filter off; the number 0 is a
// value and does filter.
bool vazio(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().isEmpty();
    if (v.typeId() == QMetaType::QDate)
        return !v.toDate().isValid();
    return false;
}

// Only the end is trimmed: leading blanks count in a search for how a text starts.
QString semBrancosAFinal(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}
}

FiltroLista &FiltroLista::adiciona(const QString &nome, const QString &coluna, Operador op, Tipo tipo)
{
    Filtro f;
    f.nome = nome.toUpper();
    f.coluna = coluna;
    f.operador = op;
    f.tipo = tipo;
    // A name already registered, in upper or lower case, keeps its place but gets the new
    // definition, and a value set before is lost.
    if (Filtro *existente = procura(f.nome))
        *existente = f;
    else
        m_filtros.append(f);
    return *this;
}

FiltroLista &FiltroLista::rotula(const QString &nome, const QString &rotulo)
{
    m_rotulos.append({nome.toUpper(), rotulo});
    return *this;
}

// The pointer leads into m_filtros and must not be kept across an adiciona, which may move the
// list's items.
FiltroLista::Filtro *FiltroLista::procura(const QString &nome)
{
    const QString n = nome.toUpper();
    for (Filtro &f : m_filtros)
        if (f.nome == n)
            return &f;
    return nullptr;
}

const FiltroLista::Filtro *FiltroLista::procura(const QString &nome) const
{
    return const_cast<FiltroLista *>(this)->procura(nome);
}

// An unknown name throws here, while emUso and valor answer it with false and an invalid value. A
// value that fails its check throws before the assignment, so the filter keeps the one it had.
void FiltroLista::define(const QString &nome, const QVariant &valor)
{
    Filtro *f = procura(nome);
    if (!f)
        throw ValorInvalido{nome, QStringLiteral("Filtro desconhecido: %1").arg(nome)};
    if (vazio(valor)) {
        f->valor = QVariant();
        return;
    }
    QString rotulo = f->nome;
    // There is no break, so the last of several labels for one name wins; without a label the
    // message shows the filter's name.
    for (const auto &r : m_rotulos)
        if (r.first == f->nome)
            rotulo = r.second;
    const auto invalido = [&](const QString &como) {
        return ValorInvalido{f->nome, QStringLiteral("%1: valor inválido (%2).").arg(rotulo, como)};
    };
    switch (f->tipo) {
    case Texto:
        f->valor = semBrancosAFinal(valor.toString());
        break;
    case Inteiro: {
        bool ok = false;
        // Blanks around the number are dropped, but no thousands separator is taken: " 42 " gives
        // 42 and "1.234" is refused.
        const qlonglong n = valor.typeId() == QMetaType::QString ? valor.toString().trimmed().toLongLong(&ok)
                                                                 : valor.toLongLong(&ok);
        if (!ok)
            throw invalido(QStringLiteral("informe um número inteiro"));
        f->valor = n;
        break;
    }
    case Decimal: {
        // The leading :: is needed because inside this class plain Decimal is the filter type, not
        // the number class.
        const auto d = ::Decimal::fromVariant(valor.typeId() == QMetaType::QString
                                                  ? QVariant(valor.toString().trimmed())
                                                  : valor);
        if (!d)
            throw invalido(QStringLiteral("informe um valor como 1.234,56"));
        f->valor = QVariant::fromValue(*d);
        break;
    }
    case Data: {
        QDate d = valor.typeId() == QMetaType::QString
                      ? QDate::fromString(valor.toString().trimmed(), QStringLiteral("dd/MM/yyyy"))
                      : valor.toDate();
        if (!d.isValid())
            throw invalido(QStringLiteral("informe uma data como 31/12/2026"));
        f->valor = d;
        break;
    }
    }
}

void FiltroLista::limpa()
{
    // Only the values go; the filters and their labels stay registered.
    for (Filtro &f : m_filtros)
        f.valor = QVariant();
}

bool FiltroLista::emUso(const QString &nome) const
{
    const Filtro *f = procura(nome);
    return f && f->valor.isValid();
}

QVariant FiltroLista::valor(const QString &nome) const
{
    const Filtro *f = procura(nome);
    return f ? f->valor : QVariant();
}

QString FiltroLista::condicao() const
{
    QString sql;
    // A filter NOME on column NOMCLI with ComecaCom adds " and NOMCLI starting with :F_NOME". With
    // no filter in use the result is empty and the base statement runs unfiltered.
    for (const Filtro &f : m_filtros)
        if (f.valor.isValid())
            sql += QStringLiteral(" and ") + f.coluna + QLatin1String(textoOperador(f.operador))
                   + QStringLiteral(":F_") + f.nome;
    return sql;
}

QList<QPair<QString, QVariant>> FiltroLista::parametros() const
{
    QList<QPair<QString, QVariant>> p;
    // This test must stay the same as in condicao, or the statement would name a parameter that
    // gets no value.
    for (const Filtro &f : m_filtros)
        if (f.valor.isValid())
            p.append({QStringLiteral("F_") + f.nome, f.valor});
    return p;
}

void FiltroLista::aplica(Query &q, const QString &base, const QString &ordem) const
{
    q.close();
    // The three parts are joined with nothing between them, so `ordem` must bring its own leading
    // space. The parameters are set after the text that names them.
    q.setSql(base + condicao() + ordem);
    for (const auto &p : parametros())
        q.setParam(p.first, p.second);
    q.open();
}
