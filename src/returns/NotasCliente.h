#pragma once

// Customer-issued notes ("Notas Emitidas pelo Cliente", FatDCl/FatDc2) without a window: the list
// declared as a table, the header (new, checked, stored with its insert tag and found again by
// it), the confirmation, delete, cancellation and the corrections of the list, the typed totals
// against the items, and the items with their tax defaults (fiscal::PadroesFiscaisItem, with the
// product's rule codes of the note's direction). Every value is bound; every write is one
// transaction, guarded by what was read (EscritaGuardada); the rights letters of the form decide
// (insert, alter, delete).

#include <memory>
#include <optional>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "notebase/PadroesFiscaisItem.h"
#include "lists/ListaDeclarada.h"
#include "platform/db/Decimal.h"

class Query;
struct ContextoLogin;

namespace notascliente {

struct Chave
{
    int codEmp = 0;
    QDate dteGer;
    int numGer = 0;
    bool valida() const { return codEmp > 0 && numGer > 0; }
};

/// The header as the entry holds it.
struct Cabecalho
{
    Chave chave;
    QString seqGer;
    QString sitGer = QStringLiteral("Nao Concluido");
    QString tipPfa = QStringLiteral("Entrada");
    int nroNfs = 0;
    QString serNot;
    QDate dteFat;
    QString hreFat;
    QString flgSin = QStringLiteral("Sim");
    int codCli = 0;
    int codVen = 0;
    QString ufeGer;
    QString codPfa;
    QString codCf1;
    QString frtGer = QStringLiteral("FOB");
    QString obcGer;
    int qtiGer = 0;
    int seqIte = 0;
    /// The totals typed from the customer's document, in the order of the totals block.
    Decimal basIc1, totIc1, basSu1, totSu1, totIt1, totFrt, totSeg, totDes, totIp1, totGe1;
    /// The database's totals over the items.
    Decimal totIte, totGer;
};

/// The ten typed totals: column, label and member, in the order of the totals block.
struct TotalDigitado
{
    const char *coluna;
    const char *rotulo;
    Decimal Cabecalho::*membro;
};
const QList<TotalDigitado> &totaisDigitados();

/// A refused value: the message and the column of the field to focus.
struct Recusa
{
    QString mensagem;
    QString campo;
};

namespace textos {
QString titulo();                ///< "Notas Emitidas pelo Cliente"
QString obrigatorio();           ///< "Campo de Preenchimento Obrigatorio não Informado."
QString semUf();                 ///< "Endereço de Faturamento do Cliente Esta Incompleto."
QString notaEmitida();           ///< "Operação não Pode ser Realizada. Nota já Emitida."
QString notaCancelada();         ///< "Operação não Pode ser Realizada. Nota Cancelada."
QString jaCancelada();           ///< "Operação não Pode ser Realizada. Nota já Cancelada"
QString semDireitoInclusao();
QString semDireitoAlteracao();
QString semDireitoExclusao();
QString semDireitoCorrecao();    ///< a confirmed or cancelled note corrected without the right
QString itensNotaFechada();      ///< the items of a confirmed or cancelled note
} // namespace textos

/// The insert tag: ddMMyyyyhhmmss, the user left-padded to 3 digits, the random part to 5.
QString tagInsercao(const QDateTime &momento, int codUsu, int aleatorio);
/// The tag of now with a fresh random part.
QString novaTag(int codUsu);
/// The location word of a billing pattern for the note's state.
QString localPadrao(const QString &ufeGer, const QString &ufEmpresa);
/// "CPF/CNPJ" as the entry shows it.
QString formataCgc(const QString &cgc);

// --- header

/// Whether the company exists and lies within the login's restricted company mode (only the
/// mode's company, or only the branch companies).
bool empresaPermitida(const ContextoLogin &contexto, int codEmp);
/// A new header: today, now, the login's company (the mode's company when the restricted mode
/// leaves the login's out), "Entrada", "FOB", "Sim", "Nao Concluido".
Cabecalho novo(const ContextoLogin &contexto);
/// Reads a header by its key; false when it is gone.
bool le(const Chave &chave, Cabecalho &c);
/// The first check the header's store refuses: issue date, note number; a new one also client,
/// seller, pattern and the client's state; and the rights letters (1 insert, 2 alter).
std::optional<Recusa> confereCabecalho(const Cabecalho &c, bool novo, const QString &direitos);
/// Stores the header: a new one is inserted with a fresh insert tag and found again by it (the
/// database numbers it), a read one writes its changed columns guarded by what was read and by
/// its state "Nao Concluido". Returns the header as the database now keeps it. Refusals of
/// confereCabecalho are thrown (RefusedValueError), conflicts and database errors too.
Cabecalho gravaCabecalho(const Cabecalho &c, const Cabecalho *lido, const QString &direitos, int codUsu);
/// The typed totals written (the header stays "Nao Concluido").
Cabecalho gravaTotais(const Cabecalho &c, const Cabecalho &lido);
/// The number of GerIcm rates of the note's state when it differs from the company's, else 0.
int qtdRegraUf(const QString &ufeGer, const QString &ufEmpresa);

/// The typed totals against the items: a line per total that differs ("Valor Total dos
/// Produtos" against the items' products, "Valor Total da Nota" against the note's total).
QStringList diferencasTotais(const Cabecalho &c);
/// "Faturado": a note being entered with items; guarded by its state.
void confirma(const Chave &chave);
/// An abandoned entry: removes the header this entry inserted (found by its insert tag) while it
/// is still "Nao Concluido", with its items. False when there was nothing of it to remove.
bool abandona(const Chave &chave, const QString &seqGer);

// --- the list's actions

/// Why a delete or cancel is refused for the state read and the rights; empty when allowed.
QString recusaExclusao(const QString &sitLida, const QString &direitos);
/// Deletes a header "Nao Concluido" (its items go along). Throws RefusedValueError,
/// UpdateConflictError, DbError.
void exclui(const Chave &chave, const QString &sitLida, const QString &direitos);
/// "Cancelado" with its reason (upper case), today, now and the user. An empty reason is
/// refused (RefusedValueError).
void cancela(const Chave &chave, const QString &motivo, int codUsu, const QString &direitos);
/// Why a correction in the panels is refused: the right to alter; empty when allowed.
QString recusaCorrecao(const QString &sitLida, const QString &direitos);
/// The note-data panel: "Documento Conferido ?", CFOP, issue date, series, guarded by what was read.
struct DadosNota
{
    QString flgSin, codCf1, serNot;
    QDate dteFat;
};
void corrigeDados(const Chave &chave, const DadosNota &novos, const DadosNota &lidos, const QString &sitLida,
                  const QString &direitos);
/// The ICMS panel: an item's rate.
void corrigeIcms(const Chave &chave, int seqGe2, const Decimal &novo, const Decimal &lido, const QString &sitLida,
                 const QString &direitos);

// --- the list

struct Filtro
{
    ValoresFiltro valores; ///< NUMGER, NRONFS, CODEMP, CODCLI, CODVEN, CODPFA, UFEGER, DTE1, DTE2, TOT1, TOT2
    enum Ordem { PorCliente, PorVendedor, PorEmissao, PorNota, PorPadrao } ordem = PorEmissao;
    QString situacao; ///< empty: every state
    QString tipo;     ///< empty: both types
    /// The list of today's entries only (the list's first read).
    bool doDia = false;
    /// One note only (F3, F4, F6 narrow the list to a key).
    std::optional<Chave> chave;
};
const ListaDeclarada &lista();
QString ordem(Filtro::Ordem o);
/// Runs the list with every value bound, within the login's restricted company mode.
/// Throws FiltroLista::ValorInvalido, DbError.
void seleciona(Query &q, const Filtro &f, const ContextoLogin &contexto);
/// The items of a note in line order (every column).
QString sqlItens();

// --- names of the header's codes

QString nomeCliente(int codCli, QString *uf = nullptr, int *codVen = nullptr, QString *cgc = nullptr);
QString nomeVendedor(int codVen);
QString descricaoPadrao(const QString &codPfa, const QString &tipPfa, const QString &local);
QString ufEmpresa(int codEmp);
/// The CFOP of a billing pattern (EstPfa.CodCf1).
QString cfopPadrao(const QString &codPfa, const QString &tipPfa);

// --- items

class Itens
{
public:
    explicit Itens(const Chave &chave, std::shared_ptr<const fiscal::FonteRegrasFiscais> fonte = {});

    const Chave &chave() const { return m_chave; }
    const Cabecalho &cabecalho() const { return m_cabecalho; }
    void releCabecalho();
    /// The GerIcm count of the note's state (the header's store counts it).
    void defineQtdRegraUf(int n) { m_qtdRegraUf = n; }
    /// "Entrada" notes take the product's incoming rule codes, "Saida" ones the outgoing.
    fiscal::Direcao direcao() const;

    QList<QVariantMap> leItens() const;
    QVariantMap novoItem() const;

    std::optional<Recusa> saiClasse(QVariantMap &item) const;
    std::optional<Recusa> saiGrupo(QVariantMap &item) const;
    std::optional<Recusa> saiSubgrupo(QVariantMap &item) const;
    /// The product's tax defaults. The product checks run whole before anything is applied: a
    /// refused product leaves the item as it was (its code padded only).
    std::optional<Recusa> saiProduto(QVariantMap &item) const;
    /// Quantity and unit value: TOTITE = QTPGE2 × VLUGE2, 2 decimals; 0 refused for a product.
    std::optional<Recusa> saiQuantidade(QVariantMap &item) const;
    std::optional<Recusa> saiValor(QVariantMap &item, Decimal &ultimoPreco) const;
    std::optional<Recusa> confereGravacao(const QVariantMap &item) const;

    /// Stores a new item (`lido` empty) or the changed columns of a read one, in one transaction,
    /// refused when the note is no longer "Nao Concluido". Returns the stored row; the header is
    /// read again.
    QVariantMap grava(const QVariantMap &item, const QVariantMap &lido = {});
    void exclui(const QVariantMap &lido);

private:
    Chave m_chave;
    std::shared_ptr<const fiscal::FonteRegrasFiscais> m_fonte;
    Cabecalho m_cabecalho;
    int m_qtdRegraUf = 0;
};

} // namespace notascliente
