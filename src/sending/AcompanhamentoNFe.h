#pragma once

#include <optional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "notebase/FiltrosAcompanhamento.h"
#include "lists/ListaDeclarada.h"
#include "nfe/ProgramaNFe.h"
#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"

/// What the follow-up lists of the sent NF-e do with the note of the current row, whatever its
/// kind (commercial FatPed, other-type FatGer, return FatDev): the DANFE reprint, the status
/// query, the stored XML, the mail of the recovery, the print confirmation and the
/// correction-letter program. A kind differs only in its table, its key columns, and its
/// follow-up family (the tag given to the correction-letter program and the status request: the
/// bare XML path, or the event line), all in its descriptor (TipoNota).
namespace AcompanhamentoNFe {

/// One note of a kind: its key and what names its files.
struct Nota
{
    ChaveNota chave;
    int numero = 0;         ///< NroNfs
    QString chaveAcesso;    ///< SeqNfe
    QString protocoloDpec;  ///< PROTDPEC (the DANFE request's second line when filled)
    bool valida() const { return chave.codEmp > 0; }
};

/// PathRetorno + "/" + n + " - NF-e- " + key + ".xml" (the name found in any letter case).
QString caminhoXml(const nfe::LocaisNFe &locais, int numero, const QString &chaveAcesso);

/// The status query: the previous status answer and request are removed first (a stale answer
/// is never shown as new), the request written and the program run. The answer, or the error
/// file archived as ".EP"k, comes back in the result.
nfe::ResultadoNFe consulta(const TipoNota &tipo, const Nota &nota, nfe::ProgramaNFe &programa);

/// The correction-letter program: Config.ini [NFE] ProgramaCartaCorrecao, else Corvela beside
/// the client (nfe::programaCartaCorrecao, which the RMA notes' cancellation runs too).
QString programaCartaCorrecao();
/// Its arguments: the profile (the client's first argument when not blank, else "DEFAULT@"),
/// the access key, the family tag and the user's code; empty when one of them is not what the
/// program takes (nfe::argumentosCartaCorrecao).
QStringList argumentosCartaCorrecao(const QString &primeiroArgumento, const QString &chaveAcesso,
                                    const QString &sigla, int codUsu);

/// The first DANFE print confirmed: IMPNFE "Sim" and FLGATU "F" where IMPNFE is not "Sim" yet.
/// True when the row changed. Throws DbError (rolled back).
bool confirmaImpressao(const TipoNota &tipo, const Nota &nota);
/// The authorised XML stored on the note (empty when none).
QByteArray xmlGuardado(const TipoNota &tipo, const Nota &nota);

/// "NF-e: 000.001.234 EMITENTE" (the issuing company's name)
QString assuntoEmail(int numero, const QString &emitente);
/// The mail's attachments: the XML that exists (the file saved, else the one in the reply
/// folder), and the DANFE (key + ".pdf", else key + "-nfe.pdf") when it exists.
QStringList anexosEmail(const QString &xmlSalvo, const QString &xmlRetorno, const QString &pastaDanfe,
                        const QString &chaveAcesso);

/// The company's name (GerEmp.NomEmp), trimmed.
QString nomeEmpresa(int codEmp);

} // namespace AcompanhamentoNFe

class FiltroLista;
class Query;
struct ContextoLogin;

/// The statements of a kind's follow-up list (TfmManLn8_NFE), its grid declared by the kind.
namespace AcompanhamentoNFe {

/// The filter area of a family's follow-up, as the family declares it.
using FiltrosFamilia = ::FiltrosAcompanhamento;
/// The filter area the kind's follow-up facet declares; none for the commercial notes.
std::optional<FiltrosFamilia> filtrosFamilia(const TipoNota &tipo);

/// The filters on the kind's table, in the order their conditions are joined. The commercial
/// notes: NUMRES, CODEMP, CODCLI, CODVEN, CODPFA, UFEFAT, NRONFS (the kind's number), DTERES1,
/// DTERES2, DTEFAT1, DTEFAT2 (the kind's issue date); a declared family: its own, then
/// ABERTURA (the opening's date). Every value is bound.
FiltroLista filtros(const TipoNota &tipo);
/// Opens the list: the kind's sent notes (its follow-up condition), the login's companies, the
/// filters.
void abreLista(const TipoNota &tipo, Query &q, const FiltroLista &f, const ContextoLogin &contexto);
/// Narrows the list to one note (whatever its state).
void abreNota(const TipoNota &tipo, Query &q, const Nota &nota, const ContextoLogin &contexto);
/// Opens the billing-standard lookup's query on the sales standards of the exit kind
/// (TipPfa "Saida", ModPfa "Vendas"), by description.
void abrePadroesVenda(Query &q);
/// The same over every billing standard, only those of `tipoPfa` when one is given.
void abrePadroes(Query &q, const QString &tipoPfa);
/// The current row as a note of the follow-up.
Nota notaDaLinha(const TipoNota &tipo, const Query &q);

} // namespace AcompanhamentoNFe
