#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Pesquisa {
class Dialogo;
}
class QWidget;

// The keyed searches "Iniciais" (starts with) and "Inteligente" (contains): the public fields
// the caller sets and reads, the statement builder every key uses, and the key registry.

/// The integer, text and real fields of the two search forms: the inputs the caller sets and
/// the results the keys write. Both forms carry the whole list; a key reads and writes only
/// its own fields.
#define AUX_CAMPOS_INTEIROS(X)                                                                                         \
    X(Id_FinUfe) X(CodAtdUsu) X(CodVenUsu) X(CodGUsUsu) X(FiltraVwaFab) X(CodVen) X(CodRep) X(CodCve) X(FiltraPedPve) \
    X(ConPlc) X(CodCat) X(CodTip) X(CodMrc) X(CodBan) X(Id_FinCtb) X(Id_FinCt2) X(Id_FinCt3) X(Id_FinCt4)            \
    X(Id_FinCt5) X(Id_FinCt6) X(CodCli) X(CodAtd) X(Id_LojCon) X(CodTra) X(SubPlc) X(Id_FinTla) X(CodFor) X(CodImp)   \
    X(CodPor) X(Id_CmpPor) X(CodAge) X(CodDes) X(CodTer) X(CodOpe) X(CodUsu) X(Id_FinCie) X(CodVei) X(CodCon)        \
    X(CodTen) X(Id_EstIcm) X(Id_PedCnd) X(Id_FinPai)

#define AUX_CAMPOS_TEXTOS(X)                                                                                           \
    X(TipoPesquisa) X(LiberaVendedor) X(TipPfa) X(LocPfa) X(ModPfa) X(IntFin) X(AtuEst) X(TipTla) X(TipAge) X(TipIcm)  \
    X(TipIpi) X(TipStr) X(CodClp) X(CodGru) X(CodSub) X(CodSt1) X(ComSimPro) X(ExcluiPcpTm2) X(TabPreco)              \
    X(ExibePrecos) X(FlgInt) X(CodAgb) X(NomCli) X(UffCli) X(CgcCli) X(CodPfa) X(ApeVen) X(NomAtd) X(NomRep)          \
    X(CgcCon) X(NomCon) X(NomTra) X(SigUfeTra) X(CodCf1) X(DscPfa) X(NomPlc) X(NomSub) X(NomTla) X(ApeFor) X(SigUfe)  \
    X(ApeImp) X(ApePor) X(ApeAge) X(ApeDes) X(ApeTer) X(NomOpe) X(LogUsu) X(NomCie) X(SigNfe) X(ModVei) X(MarVei)     \
    X(PlcVei) X(UfeVei) X(ApeCon) X(CodMaq) X(CodUnd) X(NomUnd) X(CodIcm) X(NomIcm) X(CodSt2) X(CodIpi) X(NomIpi)     \
    X(CodStr) X(NomStr) X(NomTen) X(Id_Regra_Fcp) X(NomSt1) X(NomCat) X(NomTip) X(NomMrc) X(NomClp) X(CodPro) X(NomGru)         \
    X(DscPro) X(CbaPro) X(SimPro) X(CodAnt) X(NomUfe) X(NomCnd) X(NomBan) X(NomAgb) X(CodCnb) X(NomCnb) X(NomPai)     \
    X(NomCtb) X(NomCt2) X(NomCt3) X(NomCt4) X(NomCt5) X(NomCt6) X(CodTxf) X(CodTme) X(CodTCl)

#define AUX_CAMPOS_REAIS(X) X(PerIcm) X(PerIpi)

struct CamposAuxPesquisa
{
#define AUX_DECLARA_INTEIRO(N) int N = 0;
#define AUX_DECLARA_TEXTO(N) QString N;
#define AUX_DECLARA_REAL(N) double N = 0.0;
    AUX_CAMPOS_INTEIROS(AUX_DECLARA_INTEIRO)
    AUX_CAMPOS_TEXTOS(AUX_DECLARA_TEXTO)
    AUX_CAMPOS_REAIS(AUX_DECLARA_REAL)
#undef AUX_DECLARA_INTEIRO
#undef AUX_DECLARA_TEXTO
#undef AUX_DECLARA_REAL

    /// A field by its name (any letter case); invalid when there is none of that name.
    QVariant campo(const QString &nome) const;
    /// Writes a field by its name, converted to the field's type; false when there is none.
    bool defineCampo(const QString &nome, const QVariant &valor);
    /// Every field name, integers first, then texts and reals.
    static QStringList nomes();
};

namespace Chaves {

enum class Forma { Iniciais, Inteligente };

/// A statement with its values: `sql` names them :P1, :P2, ... in order.
struct Instrucao
{
    QString sql;
    QVariantList valores;
};

/// Builds a statement by appending pieces: the literal parts come from the program, every
/// value from a person or a caller becomes a bound parameter.
class Montador
{
public:
    explicit Montador(Forma forma, const QString &texto = {}) : m_forma(forma), m_texto(texto) {}

    Montador &operator<<(const QString &literal)
    {
        m_sql += literal;
        return *this;
    }
    /// A caller's integer.
    Montador &inteiro(qint64 v);
    /// A caller's text, unchanged (not trimmed).
    Montador &texto(const QString &v);
    /// True when the statement so far holds "Where" with that letter case.
    bool temWhere() const { return m_sql.contains(QStringLiteral("Where")); }
    /// The same, in any letter case.
    bool temWhereQualquer() const { return m_sql.contains(QStringLiteral("where"), Qt::CaseInsensitive); }

    /// The typed text's condition: c1 before the first (or only) pattern, c2 before the
    /// second part of a "#" split. In "Iniciais" a blank text adds nothing when `pulaVazio`,
    /// else the pattern "%". `prefixo` forces the "starts with" pattern in both forms.
    /// A "starts with" condition goes to the engine as "<col> STARTING WITH <text>", which the
    /// column's index bounds; a text with LIKE's wildcards % or _ as "<col> STARTING WITH <the
    /// text up to the first wildcard> and <col> LIKE <text>%", the rows of the same pattern.
    /// The connectors end in "<col> LIKE ".
    Montador &condicaoTexto(const QString &c1, const QString &c2, bool pulaVazio, bool prefixo = false);
    /// True when the condition of the typed text adds something (see condicaoTexto).
    bool aplicaTexto(bool pulaVazio) const;

    Forma forma() const { return m_forma; }
    bool iniciais() const { return m_forma == Forma::Iniciais; }
    const QString &textoDigitado() const { return m_texto; }
    QString sql() const { return m_sql; }
    Instrucao instrucao() const { return {m_sql, m_valores}; }

private:
    QString parametro(const QVariant &v);
    /// One "starts with" condition of a part of the text (see condicaoTexto).
    void comeco(const QString &conector, const QString &parte);

    Forma m_forma;
    QString m_texto;
    QString m_sql;
    QVariantList m_valores;
};

/// The pattern of one part of the typed text: "AB%" (starts with) or "%AB%" (contains).
QString Padrao(Forma forma, const QString &parte);
/// The start of a pattern's part before LIKE's first wildcard (% or _).
QString PrefixoLiteral(const QString &parte);
/// The typed text split at its first "#": the first part, and the second cut to 60
/// characters; `dividido` tells whether there was a "#".
QStringList PartesDoTexto(const QString &texto, bool *dividido);

/// What a key's block sees: the form, the fields, the typed text, the user's company.
struct Contexto
{
    Forma forma;
    const CamposAuxPesquisa &campos;
    QString texto;
    int codEmp = 0;
};

/// Whether a field's value shows a choice: an integer > 0, or a text not blank.
bool TemEscolha(const QVariant &v);

/// One result copied from the dialog to the search form.
struct Copia
{
    QString campo;     ///< the search form's field
    QString resultado; ///< the dialog's result field; empty: the same name
};

/// The keys answered by the caller-configured code list (TfmManPsqPadrao).
struct ListaPadrao
{
    QString base;
    QString ordem;
    QString campoCodigo;
    QString campoDescricao;
    QString titulo;
    QString rotuloCodigo;
    QString rotuloDescricao;
};

/// One key of the searches: the dialog that shows it, its statement, the results it copies
/// and the field that tells whether the search form closes.
struct Chave
{
    QString nome;
    int posicaoIniciais = 0;    ///< 0: "Iniciais" does not answer it
    int posicaoInteligente = 0; ///< 0: "Inteligente" does not answer it
    QString dialogoIniciais;
    QString dialogoInteligente; ///< empty: the same as "Iniciais"
    std::function<Instrucao(const Contexto &)> instrucao;
    /// The dialog's field that tells a choice (its own key result), by form.
    std::function<QString(Forma)> campoEscolha;
    QList<Copia> copias;
    /// Copies the results instead of `copias` (keys whose copy depends on the form or the row).
    std::function<void(const Pesquisa::Dialogo &, CamposAuxPesquisa &, Forma)> copia;
    QString campoFecha;        ///< the search form's field that closes it when it shows a choice
    bool mudaCor = false;      ///< the search box takes its normal colour while the dialog is up
    bool restauraCor = false;  ///< and its focus colour after it
    bool codigoDeBarras = false; ///< the barcode step runs after the copy
    /// The item dialogs take the price inputs before anything else.
    bool entradasDePreco = false;
    ListaPadrao padrao;        ///< set (base not empty): the key uses the code list dialog

    QString dialogo(Forma f) const
    {
        return f == Forma::Inteligente && !dialogoInteligente.isEmpty() ? dialogoInteligente : dialogoIniciais;
    }
    bool atende(Forma f) const { return (f == Forma::Iniciais ? posicaoIniciais : posicaoInteligente) > 0; }
};

/// Every key, each family in its own file.
QList<Chave> ChavesClientes();
QList<Chave> ChavesLugares();
QList<Chave> ChavesPessoas();
QList<Chave> ChavesItens();
QList<Chave> ChavesOutras();

/// The registry: every key in the order of "Iniciais" (then the keys only "Inteligente" has).
const QList<Chave> &Registro();
/// The key that the form answers for a key name (compared after upper-casing); null: none.
const Chave *Procura(Forma forma, const QString &nome);
/// The statement of a key for the given fields and text; throws std::invalid_argument for a
/// key the form does not answer or one answered by the code list dialog.
Instrucao MontaInstrucao(Forma forma, const QString &nome, const CamposAuxPesquisa &campos,
                         const QString &texto, int codEmp = 0);

/// The barcode step's statement: the first barcode of the item (only the rows flagged for
/// integration when FlgInt is "Sim").
Instrucao InstrucaoCodigoDeBarras(const CamposAuxPesquisa &campos);

} // namespace Chaves
