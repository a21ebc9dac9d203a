/*
 * Turns a key name, the form's fields and the typed text into an SQL statement with bound values,
 * and reads or writes struct fields by name. The key is looked up in a registry sorted once, and
 * its own builder then appends SQL pieces and binds values through Montador, which splits the text
 * at "#" and picks the pattern by form. Access by name goes through a table generated from the
 * header's field lists and an upper-case index over it. Table, index and registry are built at
 * first use and stay unchanged, so pointers into them remain valid.
 */
#include "lookup/ChavesPesquisa.h"

#include <algorithm>
#include <stdexcept>

#include <QHash>
#include <QRegularExpression>

namespace {
enum class ChvTipoCampo { Inteiro, Texto, Real };

// One named field: tipo tells which of the three member pointers is set. The other two are null
// and must not be followed.
struct ChvCampo
{
    ChvTipoCampo tipo;
    int CamposAuxPesquisa::*inteiro = nullptr;
    QString CamposAuxPesquisa::*texto = nullptr;
    double CamposAuxPesquisa::*real = nullptr;
    QString nome;
};

const QList<ChvCampo> &chvCampos()
{
    static const QList<ChvCampo> lista = [] {
        QList<ChvCampo> l;
// The header's field lists generate the table, so a field added there is found by name without a
// change here.
#define AUX_LISTA_INTEIRO(N) l << ChvCampo{ChvTipoCampo::Inteiro, &CamposAuxPesquisa::N, nullptr, nullptr, QStringLiteral(#N)};
#define AUX_LISTA_TEXTO(N) l << ChvCampo{ChvTipoCampo::Texto, nullptr, &CamposAuxPesquisa::N, nullptr, QStringLiteral(#N)};
#define AUX_LISTA_REAL(N) l << ChvCampo{ChvTipoCampo::Real, nullptr, nullptr, &CamposAuxPesquisa::N, QStringLiteral(#N)};
        AUX_CAMPOS_INTEIROS(AUX_LISTA_INTEIRO)
        AUX_CAMPOS_TEXTOS(AUX_LISTA_TEXTO)
        AUX_CAMPOS_REAIS(AUX_LISTA_REAL)
#undef AUX_LISTA_INTEIRO
#undef AUX_LISTA_TEXTO
#undef AUX_LISTA_REAL
        return l;
    }();
    return lista;
}

// The index holds positions under upper-case names, so any letter case finds the field. Two names
// that differ only in case would share one entry, and the later field would win.
const ChvCampo *chvCampo(const QString &nome)
{
    static const QHash<QString, int> indice = [] {
        QHash<QString, int> h;
        for (int i = 0; i < chvCampos().size(); ++i)
            h.insert(chvCampos().at(i).nome.toUpper(), i);
        return h;
    }();
    const auto it = indice.constFind(nome.toUpper());
    return it == indice.cend() ? nullptr : &chvCampos().at(*it);
}
} // namespace

QVariant CamposAuxPesquisa::campo(const QString &nome) const
{
    const ChvCampo *c = chvCampo(nome);
    if (!c)
        return {};
    switch (c->tipo) {
    case ChvTipoCampo::Inteiro:
        return this->*(c->inteiro);
    case ChvTipoCampo::Texto:
        return this->*(c->texto);
    case ChvTipoCampo::Real:
        break;
    }
    return this->*(c->real);
}

bool CamposAuxPesquisa::defineCampo(const QString &nome, const QVariant &valor)
{
    const ChvCampo *c = chvCampo(nome);
    if (!c)
        return false;
    switch (c->tipo) {
    case ChvTipoCampo::Inteiro:
        // A null clears the field instead of leaving the old value, here and in the cases below.
        this->*(c->inteiro) = valor.isNull() ? 0 : int(valor.toLongLong());
        break;
    case ChvTipoCampo::Texto:
        this->*(c->texto) = valor.isNull() ? QString() : valor.toString();
        break;
    case ChvTipoCampo::Real:
        this->*(c->real) = valor.isNull() ? 0.0 : valor.toDouble();
        break;
    }
    return true;
}

QStringList CamposAuxPesquisa::nomes()
{
    QStringList l;
    for (const ChvCampo &c : chvCampos())
        l << c.nome;
    return l;
}

namespace Chaves {

QString Montador::parametro(const QVariant &v)
{
    // Appending first makes the new size the parameter's number, so the first value is :P1. The
    // numbers follow the order of binding, so a value must be bound just where its text is
    // appended.
    m_valores << v;
    return QStringLiteral(":P%1").arg(m_valores.size());
}

Montador &Montador::inteiro(qint64 v)
{
    m_sql += parametro(v);
    return *this;
}

Montador &Montador::texto(const QString &v)
{
    // The cast gives the parameter room for any text: described as the column, a longer
    // value would not fit it.
    m_sql += QStringLiteral("cast(") + parametro(v) + QStringLiteral(" as varchar(255))");
    return *this;
}

QString Padrao(Forma forma, const QString &parte)
{
    return forma == Forma::Iniciais ? parte + QLatin1Char('%') : QLatin1Char('%') + parte + QLatin1Char('%');
}

QStringList PartesDoTexto(const QString &texto, bool *dividido)
{
    const qsizetype at = texto.indexOf(QLatin1Char('#'));
    if (dividido)
        *dividido = at >= 0;
    if (at < 0)
        return {texto};
    // Only the first "#" splits: "AB#CD#E" gives "AB" and "CD#E".
    return {texto.left(at), texto.mid(at + 1).left(60)};
}

bool Montador::aplicaTexto(bool pulaVazio) const
{
    // Only "Iniciais" can skip the condition. A blank text in "Inteligente" still gives a LIKE
    // pattern such as "%%", which leaves out rows where the column is null.
    return !(iniciais() && pulaVazio && m_texto.trimmed().isEmpty());
}

QString PrefixoLiteral(const QString &parte)
{
    qsizetype fim = 0;
    while (fim < parte.size() && parte.at(fim) != QLatin1Char('%') && parte.at(fim) != QLatin1Char('_'))
        ++fim;
    return parte.left(fim);
}

void Montador::comeco(const QString &conector, const QString &parte)
{
    // "<col> LIKE 'AB%'" with a bound pattern gives the engine no range of the column's index:
    // it tests every row. "STARTING WITH" bounds the walk to the rows that begin with the
    // text's literal start. When the person typed LIKE's wildcards (% or _), the LIKE follows
    // on the rows of that range, so the rows found stay those of the pattern.
    static const QRegularExpression like(QStringLiteral("^(.*?)(\\S+)\\s+LIKE\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    // The connector " and FinAgb.NomAgb LIKE " splits into " and " and "FinAgb.NomAgb". One that
    // does not end in LIKE is used as it stands, with the pattern after it.
    const QRegularExpressionMatch m = like.match(conector);
    if (!m.hasMatch()) {
        *this << conector;
        texto(Padrao(Forma::Iniciais, parte));
        return;
    }
    const QString coluna = m.captured(2);
    const QString prefixo = PrefixoLiteral(parte);
    *this << m.captured(1) + coluna + QStringLiteral(" STARTING WITH ");
    texto(prefixo);
    // For "AB_C" the prefix is "AB" and the sizes differ, so a LIKE with "AB_C%" follows. "ABC"
    // has no wildcard and needs nothing more.
    if (prefixo.size() != parte.size()) {
        *this << QStringLiteral(" and ") + coluna + QStringLiteral(" LIKE ");
        texto(Padrao(Forma::Iniciais, parte));
    }
}

Montador &Montador::condicaoTexto(const QString &c1, const QString &c2, bool pulaVazio, bool prefixo)
{
    if (!aplicaTexto(pulaVazio))
        return *this;
    const Forma padrao = prefixo ? Forma::Iniciais : m_forma;
    bool dividido = false;
    const QStringList partes = PartesDoTexto(m_texto, &dividido);
    for (int i = 0; i < (dividido ? 2 : 1); ++i) {
        const QString &conector = i == 0 ? c1 : c2;
        if (padrao == Forma::Iniciais) {
            comeco(conector, partes.at(i));
        } else {
            *this << conector;
            texto(Padrao(padrao, partes.at(i)));
        }
    }
    return *this;
}

bool TemEscolha(const QVariant &v)
{
    // Numbers of 0 or below mean no choice, while the text "0" counts as one. An invalid value
    // turns into an empty text and gives false.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong() > 0;
    case QMetaType::Double:
        return v.toDouble() > 0;
    default:
        break;
    }
    return !v.toString().trimmed().isEmpty();
}

const QList<Chave> &Registro()
{
    static const QList<Chave> lista = [] {
        QList<Chave> l;
        l << ChavesLugares() << ChavesClientes() << ChavesPessoas() << ChavesItens() << ChavesOutras();
        // Keys without an "Iniciais" position sort behind the others through the added 1000: an
        // "Inteligente" position of 24 counts as 1024. This holds while the "Iniciais" positions
        // stay below 1000.
        std::stable_sort(l.begin(), l.end(), [](const Chave &a, const Chave &b) {
            const int pa = a.posicaoIniciais > 0 ? a.posicaoIniciais : 1000 + a.posicaoInteligente;
            const int pb = b.posicaoIniciais > 0 ? b.posicaoIniciais : 1000 + b.posicaoInteligente;
            return pa < pb;
        });
        return l;
    }();
    return lista;
}

const Chave *Procura(Forma forma, const QString &nome)
{
    const QString chave = nome.toUpper();
    // Two keys may share a name when each answers a different form, so the search goes on past one
    // that does not answer. Registered names must be in upper case, or they are not found.
    for (const Chave &c : Registro())
        if (c.nome == chave && c.atende(forma))
            return &c;
    return nullptr;
}

Instrucao MontaInstrucao(Forma forma, const QString &nome, const CamposAuxPesquisa &campos, const QString &texto,
                         int codEmp)
{
    const Chave *c = Procura(forma, nome);
    if (!c || !c->instrucao)
        throw std::invalid_argument("no statement for key " + nome.toStdString());
    return c->instrucao(Contexto{forma, campos, texto, codEmp});
}

Instrucao InstrucaoCodigoDeBarras(const CamposAuxPesquisa &campos)
{
    Montador m(Forma::Iniciais);
    m << QStringLiteral(" Select EstBar.CodBar From EstBar Where EstBar.CodClp = ");
    m.texto(campos.CodClp) << QStringLiteral("   and EstBar.CodGru = ");
    m.texto(campos.CodGru) << QStringLiteral("   and EstBar.CodSub = ");
    m.texto(campos.CodSub) << QStringLiteral("   and EstBar.CodPro = ");
    m.texto(campos.CodPro);
    if (campos.FlgInt.trimmed() == QLatin1String("Sim")) {
        m << QStringLiteral("   and EstBar.FlgInt = ");
        m.texto(QStringLiteral("Sim"));
    }
    // The statement sets no row limit; this order decides which barcode is read first.
    m << QStringLiteral(" Order by EstBar.NroBar");
    return m.instrucao();
}

} // namespace Chaves
