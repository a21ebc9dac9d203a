#pragma once

#include <optional>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

/// An RMA packing list ("romaneio"): header CmpNfs, items CmpNf2, keyed CODEMP, DTENFS, SEQNFS
/// (surrogate ID_CMPNFS). Its workflow lives in the status word SITNFS; the database numbers it,
/// keeps its counters and totals and posts its stock (db/schema/0580_rma.sql).
namespace Romaneio {

// The nine status words, as SITNFS holds them (compared after trimming).
inline const QString NaoConcluido = QStringLiteral("Nao Concluido");
inline const QString ProcessoAlteracao = QStringLiteral("Processo de Alteracao");
inline const QString AguardandoNota = QStringLiteral("Aguardando Emissao de Nota Fiscal");
inline const QString Concluido = QStringLiteral("Concluido");
inline const QString Faturado = QStringLiteral("Faturado");
inline const QString RecebidoParcialmente = QStringLiteral("Recebido Parcialmente");
inline const QString Recebido = QStringLiteral("Recebido");
inline const QString SaldoNaoAtendido = QStringLiteral("Saldo Nao Atendido");
inline const QString Cancelado = QStringLiteral("Cancelado");

/// The nine words in the order of the workflow.
const QStringList &Situacoes();

struct Chave
{
    int codEmp = 0;
    QDate dteNfs;
    int seqNfs = 0;
    bool valida() const { return codEmp > 0 && dteNfs.isValid() && seqNfs > 0; }
    bool operator==(const Chave &) const = default;
};

/// What the actions look at of a packing list, as last read.
struct Estado
{
    QString sitNfs;
    int nroNfs = 0; ///< 0 when the note was not numbered (NRONFS null)
    QString flgNfe;
    QString envNfe;
};

/// The actions on a packing list and the forms that take them.
enum class Acao {
    Editar,           ///< the editor (TfmManRo1)
    Excluir,          ///< F6 in the list on a packing list being entered or waiting
    Cancelar,         ///< F6 in the list on a concluded packing list without note
    SaldoNaoAtendido, ///< F7 in the list
    NotaFiscal,       ///< the note wizard and the note issue
    CancelarNota,     ///< the note cancellation list
    EnviarNFe,        ///< the NF-e sending list
    Reimprimir,       ///< the DANFE reprint list
    Exportar,         ///< the text export
};

struct Aceite
{
    bool aceita = false;
    /// The refusal's message (kind "E"); empty: the action ends without one.
    QString mensagem;
};

/// Whether the action takes a packing list in that state, and what it says otherwise.
Aceite Aceita(Acao acao, const Estado &estado);

/// F6 of the list: deletion for a packing list being entered or waiting, cancellation for a
/// concluded one without note; which of the two, and the refusal of the deletion's table
/// otherwise.
struct AceiteF6
{
    Aceite aceite;
    Acao acao = Acao::Excluir;
};
AceiteF6 AceitaExclusaoOuCancelamento(const Estado &estado);

/// The billing profile's location for the destination state: "EX" gives "Importacao ou
/// Exportacao", another state than the company's "Outros Estados", the same "Mesmo Estado".
QString LocalPerfil(const QString &ufeNfs, const QString &ufEmp);

/// "Confirma Romaneio ?" of region 3: lines of 50 characters joined by line feeds, the stock
/// line only when the profile issues stock.
QString PerguntaConfirmaRomaneio(bool atualizaEstoque);

// ---- database

/// The packing list found by its insert tag; nothing when no row holds it.
std::optional<Chave> ChavePorTag(const QString &seqOpe);

/// Reads the state of one packing list (nothing when it is gone).
std::optional<Estado> LeEstado(const Chave &chave);

/// A billing profile of type `tipPfa` with the code, for the location, whose model is not
/// "Vendas" (what the editor's header accepts).
struct Perfil
{
    QString codPfa;
    QString dscPfa;
    QString modPfa;
    QString intFin;
    QString atuEst;
};
std::optional<Perfil> PerfilDoRomaneio(const QString &tipPfa, const QString &codPfa, const QString &locPfa);

struct Fornecedor
{
    int codFor = 0;
    QString nomFor, apeFor, sigUfe;
    QString tenFor, endFor, numFor, refFor, baiFor, cidFor, prtFor, fonFor, prfFor, faxFor;
};
std::optional<Fornecedor> LeFornecedor(int codFor);
/// "Endereço" of the printed packing list: street type and street, ", " number, complement.
QString EnderecoImpresso(const Fornecedor &f);
/// "(" prefix ") " number, or the number alone.
QString TelefoneImpresso(const QString &prefixo, const QString &numero);

/// The short name of a company, within the restricted company mode of the context.
QString ApelidoEmpresa(int codEmp, bool modoRestrito, int seqImp);

/// Rates of ICMS of the destination state when it is not the company's state (0 otherwise).
int QtdIcmDestino(const QString &ufeNfs, const QString &ufEmp);

/// The login of a user ("Responsavel"); empty when there is none.
QString LoginUsuario(int codUsu);

/// Moves a packing list from the state `de` (as read) to `para` through the guarded write:
/// another desk's change of the state in between is reported, nothing is overwritten.
void MudaSituacao(const Chave &chave, const QString &de, const QString &para);

} // namespace Romaneio
