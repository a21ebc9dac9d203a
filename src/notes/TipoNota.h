#pragma once

#include <QList>
#include <QPair>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include "notes/ChaveNota.h"
#include "notes/ColunaDeclarada.h"
#include "platform/db/Decimal.h"

class CadeiaNota;
class QWidget;
struct TabelaNumeroNFe;
struct FiltrosAcompanhamento;
struct TipoNota;
namespace nfe {
struct ColunasDoCabecalho;
struct DadosNFe;
struct NotaPedido;
}

/// Paper notes (printed in text mode) or NF-e (sent to the NF-e program). The twin forms of a
/// kind are one class each; the variant picks the few texts and steps that differ.
enum class VarianteNota { Papel, NFe };

/// The notes of one road in a list of a family's notes: NF-e ones ("Sim" in their NF-e flag) or
/// paper ones (any other value, or none). `colunaFlagNFe` names the flag as the statement knows
/// it ("FatGer.FlgNfe"). A list (and the form it opens) of one road never offers the other's.
/// The words are bound parameters, whose values parametrosVariante() gives.
QString condicaoVariante(const QString &colunaFlagNFe, VarianteNota variante);
QList<QPair<QString, QVariant>> parametrosVariante();

/// The steps of a note after its editor. A kind runs some of them, in its own order, with its
/// own forms; the issue is always last.
enum class PassoNota {
    Cabecalho,   ///< CFOP and transport
    Observacoes, ///< observation lines
    Vencimentos, ///< instalments
    Boletos,     ///< bank slips, only when the note has an amount for them
    Emissao,     ///< the issue: the kind's strategy
};

/// One step of a kind's chain: which step it is and the factory that runs it.
struct PassoCadeia
{
    PassoNota passo;
    /// Creates the step's form over `pai`, runs it modally and frees it; true when the note was
    /// issued there or further on.
    std::function<bool(const CadeiaNota &cadeia, QWidget *pai)> executa;
};

/// How the last step issues the note (prints it, or marks it for the send list).
class EstrategiaEmissao
{
public:
    virtual ~EstrategiaEmissao() = default;
    /// Runs the issue of the chain's note modally over `pai`; true when the note was issued.
    virtual bool emite(const CadeiaNota &cadeia, QWidget *pai) const = 0;
};

/// What the follow-up of the sent NF-e does differently per kind.
struct AcompanhamentoTipo
{
    /// The family the correction-letter program is given ("FP", "FG", "FD"; RMA notes "CM").
    QString sigla;
    /// The status request is the event line ("QVC" + the XML's path), not the bare path.
    bool registroEvento = false;
    /// The follow-up list's own condition over the header table (its sent notes); empty: not
    /// "Nao Concluido" and sent.
    QString condicao;
    /// The DANFE reprint goes to the NF-e service when the company sends through it (the kind
    /// has servicoEnvio); false: always through the NF-e program.
    bool imprimePeloServico = true;
    /// "Confirma impressão da DANFE ?" before the reprint.
    bool perguntaImpressao = true;
    /// "DANFE impressa corretamente ?" only when IMPNFE is exactly "Nao" (else: when not "Sim").
    bool confirmaSoSeNao = false;
    /// The question of the recovery's mail; empty: the XML's ("Deseja enviar arquivo XML ...").
    QString perguntaEmail;
    /// The recovery's mail carries the DANFE's PDF beside the XML.
    bool anexaDanfe = true;
};

/// A column of a kind's tables that holds the same value as a field of the NF-e data editor and
/// is written with it (an other-type note keeps its totals twice: "VLRTOTNOT" also in "TOTGE1").
struct ColunaGemeaNFe
{
    QString campo;  ///< the editor's field ("VLRTOTNOT", an item's "VALUNITARIO")
    QString coluna; ///< the other column of the same table
};

/// A grid of the send road declared as a table: its columns (each selects its expression), the
/// other columns its form reads, the tables with their joins (" From ..."), and its order.
struct GradeEnvio
{
    QVector<ColunaDeclarada> colunas;
    QStringList outras;
    QString origem;
    QString ordem;
    /// An items grid: the item's own column ("FatPe2.SeqPe2") that, after the note's key, names
    /// one item. The items are then read a page at a time, their statement kept prepared from
    /// one note to the next; empty: read whole.
    QString chaveItem;
};

/// The send list's counters: the notes waiting to be sent and their total.
struct ContagemEnvio
{
    int quantidade = 0;
    Decimal total;
};

/// The completion dialog's model. The commercial one: the nature of the operation shown only,
/// the embarkation fields, the carrier code copied to TRASDA, a note without a delivery postal
/// code may go without a delivery address, each message naming its field. The one of the return
/// and RMA notes: the direction and CFOPs shown, the nature editable, no embarkation, the
/// carrier's NF-e state and city taken with its code, the delivery address always required, the
/// one message alone, the billing standard's tax situations read at F12.
enum class ModeloCompletude { Comercial, Devolucao };

/// What F12 of the completion dialog takes from the note's billing standard (EstPfa by CODPFA
/// and TIPPFA) when the note lacks it.
enum class SituacoesCompletude {
    Nenhuma,
    Ipi,          ///< ID_ESTSIP
    IpiPisCofins, ///< ID_ESTSIP, then the PIS and COFINS codes NFEPIS and NFECOF, each required
};

/// The completion dialog's row of a kind, beside its columns (TipoNota::colunasCompletude) and
/// its table: the dialog's model and what differs inside one model.
struct CompletudeTipo
{
    ModeloCompletude modelo = ModeloCompletude::Comercial;
    SituacoesCompletude situacoes = SituacoesCompletude::Nenhuma;
    /// The nature of the operation is typed in the dialog (the return model always has it):
    /// a kind whose chain leaves it empty completes it here.
    bool naturezaEditavel = false;
    /// The postal codes take the mask "99999-999".
    bool mascaraCep = true;
    /// The dialog's object name ("fmManCn1_NFE", "fmManNF1_NFE").
    QString nome = QStringLiteral("fmManCn1_NFE");
};

/// The send list's item correction strip of a kind (Space on the items): the item's key and
/// position, the count of items the strip walks up to, the panels it shows and the texts it
/// edits beside the five fiscal codes (CODCFO, CLSIPI, CODST1, CODST2, CODUND).
struct CorrecaoItensTipo
{
    QString colunaSeq;        ///< the item's key beside the note's ("SEQGE2"); empty: no strip
    QString colunaNro;        ///< the item's position in the note, from 1 ("NROGE2")
    QString colunaQuantidade; ///< the note's count of items, the last one the strip opens ("QTIGER")
    /// The panels' columns: quantity, unit value, item total, ICMS rate, IPI rate, IPI total.
    QStringList colunasPaineis;
    /// The item's description and remark, edited after the codes; empty: not edited.
    QString colunaDescricao;
    QString colunaObservacao;
    /// A blank NCM is refused as any other required code (else a blank NCM passes).
    bool ncmObrigatorio = false;
    /// The database procedure that writes the five codes of an item whose note the database
    /// otherwise keeps as issued (parameters: the note's key, the item's key, CODCFO, CLSIPI,
    /// CODST1, CODST2, CODUND); empty: the items' table is updated.
    QString procedimentoGravacao;
    bool ativa() const { return !colunaSeq.isEmpty(); }
};

/// The send road's facet of a family: its send list, the completion dialog before a send, the
/// recipient and the counters. Declared when the family names a send command or a send list's
/// caption; registration then refuses it without its condition, its grid or its reader.
struct FaceEnvio
{
    /// The command that opens the family's send list ("FATOENVIO_NFE"); empty: none of its own.
    QString comandoEnvio;
    /// The send list names a supplier, not a client, and only sends (the RMA notes').
    bool envioAoFornecedor = false;
    /// The note as the NF-e request's writer takes it; none when the note is not there. With
    /// columns of the send (nfe::ColunasDoCabecalho), the reader gives their values from its
    /// header's statement, or leaves them empty and the send reads them on its own.
    std::optional<nfe::NotaPedido> (*lePedido)(const ChaveNota &, const nfe::ColunasDoCabecalho *) = nullptr;
    /// The send list's condition over the header table (issued, NF-e, not sent).
    QString condicaoEnvio;
    /// The state word an authorisation gives the note (an RMA note's "Faturado"); empty: kept.
    QString situacaoEnviada;
    /// The note's recipient as the send reads it: its table joined as "c" to the note "f", with
    /// its e-mail and country (ID_FINPAI); `destinatario` names it in messages.
    QString juncaoDestinatario = QStringLiteral("LEFT JOIN FinCli c ON c.CODCLI = f.CODCLI");
    QString colunaEmailDestinatario = QStringLiteral("c.EM1CLI");
    QString destinatario = QStringLiteral("cliente");
    /// The refusal of a recipient without its NF-e country; empty: "Código do país para emissão
    /// de NFe não informado no cadastro do " + destinatario + ".".
    QString semPaisDestinatario;
    /// More columns set with IMPNFE when the person confirms the DANFE printed ("FLGIMP = 'Sim'").
    QString colunasImpressa;
    QString tituloEnvio;             ///< the send list's caption
    /// The send list's notes (condicaoEnvio narrows them; the search goes by colunaNumero).
    GradeEnvio gradeEnvio;
    /// A note's items, read by the note's key columns (same names on the items' table); no
    /// columns: the kind's lists show no items.
    GradeEnvio gradeItens;
    QString colunaTotal;             ///< the total the counters add ("TOTGER"); empty: none
    /// The send list offers the service status, the DPEC contingency and the NF-e data editor
    /// (a return's entry note has none of them).
    bool comandosEnvio = true;
    /// The contingency commands as the family has them: "DPEC -> SEFAZ" and "Imprime DPEC" by
    /// the NF-e service when the company works through it (else always by the NF-e program);
    /// "Alterar nota fiscal" on a note issued in contingency; the question before "DPEC ->
    /// SEFAZ" and the box (caption, text) when it does not complete the note. Empty texts: the
    /// commercial notes' own.
    bool dpecPeloServico = true;
    bool alteraEmContingencia = true;
    /// The automatic mail of XML and DANFE also after an issue in DPEC contingency (the
    /// commercial notes' waits for the note to reach SEFAZ).
    bool emailEmContingencia = false;
    /// The wait panel's text while a note of the family is sent; empty: "Aguarde. Enviando NFe
    /// à SEFAZ.".
    QString textoAguardeEnvio;
    QString perguntaDpecSefaz;
    QString tituloFalhaDpecSefaz;
    QString falhaDpecSefaz;
    /// The counters as the database keeps them; null: counted over condicaoEnvio.
    ContagemEnvio (*contaEnvio)() = nullptr;
    /// The send list's item correction strip; none when colunaSeq is empty.
    CorrecaoItensTipo correcaoItens;
    QString tituloCompletude;        ///< the completion dialog's caption
    /// The note's columns the completion dialog reads and writes (transport, volumes,
    /// addresses); none: the kind has no completion step before a send. A column of another
    /// name than the dialog's field is declared "COLUMN as FIELD" ("NROGER as NROFAT"). The
    /// return model also reads FLGSAI, FLGENT, TIPFRT (the freight, instead of ID_FRETE),
    /// CODPFA, TIPPFA and ID_ESTSIP (NFEPIS and NFECOF with the PIS and COFINS codes).
    QStringList colunasCompletude;
    /// The completion dialog's model and variants.
    CompletudeTipo completude;
    /// The NF-e service's tag of the kind's requests ("FATPED": "FATPED_ENVIO", "FATPED_IMPRIME",
    /// ...); empty: the follow-up prints through the NF-e program alone.
    QString servicoEnvio;

    bool envioDeclarado() const { return !comandoEnvio.isEmpty() || !tituloEnvio.isEmpty(); }
};

/// The follow-up's facet of a family: the sent notes' list, the DANFE reprint, the stored XML
/// and the correction letter. Declared when the family names a follow-up command or caption.
struct FaceAcompanhamento
{
    /// The command that opens the family's follow-up ("FATOREIMPRIMIR_NFE"); empty: none.
    QString comandoAcompanhamento;
    /// The follow-up's family.
    AcompanhamentoTipo acompanhamento;
    QString tituloAcompanhamento;    ///< the follow-up's caption
    /// The follow-up's notes (sent ones; the form adds its filters) and their items.
    GradeEnvio gradeAcompanhamento;
    GradeEnvio gradeItensAcompanhamento;
    /// The follow-up's filter area the family declares (notebase/FiltrosAcompanhamento.h); null:
    /// the commercial notes' own.
    std::optional<FiltrosAcompanhamento> (*filtrosAcompanhamento)(const TipoNota &) = nullptr;

    bool acompanhamentoDeclarado() const { return !comandoAcompanhamento.isEmpty() || !tituloAcompanhamento.isEmpty(); }
};

/// The NF-e data editor's facet of a family (TFrmEditNfe). Declared by its reader.
struct FaceEditorNFe
{
    /// The note's values as the NF-e data editor shows them; none when the note is not there.
    std::optional<nfe::DadosNFe> (*leDados)(const ChaveNota &) = nullptr;
    /// The command of the family's own list of notes to open the editor from ("FATEDITANFE_FG");
    /// empty: the editor opens from the send list only.
    QString comandoEditor;
    /// That list's caption and its notes (the company as :CODEMP in its condition; the key
    /// columns are the family's, read from the rows).
    QString tituloEditor;
    GradeEnvio gradeEditor;
    /// The most characters an observation line takes in the data editor (0: no limit).
    int limiteObservacaoNFe = 0;
    /// The TIPO_TABELA of the note's lots ("FATPED", "FATGER").
    QString tabelaLotes;
    /// The lots of a note are kept per release and invoicing too (the key's SEQLIB and SEQFAT).
    bool lotesPorFaturamento = false;
    /// "Referência NFE" edits the note's referenced documents (FATGER_REF).
    bool referenciasNFe = false;
    /// Header columns written with an editor field's own (loaded with it, so guarded too).
    QList<ColunaGemeaNFe> gemeasCabecalhoNFe;
    /// Item columns written with an editor field's own.
    QList<ColunaGemeaNFe> gemeasItemNFe;

    bool editorDeclarado() const { return leDados != nullptr; }
};

/// The family's row of the NF-e control list (every family's NF-e notes in one list): SQL
/// expressions over its header table, named "N", and the joins they need (the note's key is its key
/// columns joined by "/"). Declared by its type.
struct FaceControle
{
    QString tipoControle;      ///< the list's "Tipo" ("VENDA", "OUTRAS NOTAS"), 12 characters at most
    QString numeroControle;    ///< the order, or the note's operation ("N.NumRes")
    QString cnpjControle;      ///< the recipient's document ("N.CgcCli")
    QString totalControle;     ///< "N.TotFat"
    QString situacaoControle;  ///< "N.SitFat"
    QString juncaoControle;    ///< joins the document or the name need; may be empty
    QString nomeControle = QStringLiteral("N.NomEnt"); ///< the recipient's name

    bool controleDeclarado() const { return !tipoControle.isEmpty(); }
};

/// The cancellation's facet of a family: where its issued note keeps what a cancellation reads
/// and writes, and what the confirmation question says the database gives back. Every family
/// shares one set of cancellation columns (DTECAN, HRECAN, USUCAN, the reason lines, NFETHCANC,
/// PRCNFE, DTCNFE, HRCNFE, ARQNFECANC); the database's own triggers reverse the postings
/// when the state word becomes "Cancelado". Declared by its reversal lines.
struct FaceCancelamento
{
    /// The confirmation question's lines of what the cancellation gives back ("O estoque dos
    /// itens será devolvido."); none: the family is not cancelled through this road.
    QStringList linhasEstorno;
    /// The note's column that tells, by "Sim", whether each line of linhasEstorno applies
    /// ("ATUEST", "INTFIN"); when declared, the question names the lines that apply under its
    /// heading, and every line keeps its place, blank when it does not apply. Empty: every line
    /// always applies.
    QStringList colunasEstorno;
    /// The columns of the reason ("OB1CAN".."OB5CAN"), filled in turn.
    QStringList colunasMotivo = {QStringLiteral("OB1CAN"), QStringLiteral("OB2CAN"), QStringLiteral("OB3CAN"),
                                 QStringLiteral("OB4CAN"), QStringLiteral("OB5CAN")};
    /// The characters each reason column takes; the reason beyond them all is cut.
    int tamanhoMotivo = 80;
    /// The state word of a note that may be cancelled; empty: situacaoEmitida.
    QString situacaoCancelavel;
    QString colunaChaveAcesso = QStringLiteral("SEQNFE"); ///< the NF-e's 44-digit key
    QString colunaProtocolo = QStringLiteral("PRONFE");   ///< the authorisation protocol
    QString colunaEnviada = QStringLiteral("ENVNFE");     ///< "Sim" once sent
    QString colunaFlagNFe = QStringLiteral("FLGNFE");     ///< "Sim": issued as NF-e
    /// The NF-e service's kind of the family's cancellation ("FATPED_CANCELA"): with
    /// FatPar.ENVIO_SERVICO "S" an authorised NF-e is cancelled through the service, which
    /// answers under the same kind; empty: always through the NF-e program.
    QString servicoCancelamento;
    /// What keeps an issued note from being cancelled, asked before anything runs: a statement
    /// over the note's key parameters that gives a row while the note may not be cancelled
    /// (a return still posted on it), and the refusal then told; empty: nothing keeps it.
    QString consultaImpedimento;
    QString recusaImpedimento;

    bool cancelamentoDeclarado() const { return !linhasEstorno.isEmpty(); }
};
struct FaceFonteFiscal
{
};
struct FaceRelatorios
{
};

/// One family of notes: its identity (tags, tables, key, paper or NF-e) and the facets that the
/// roads own and the family declares in its own folder. Registration checks that each declared
/// facet is complete. A new family is its identity, its facets and the forms that truly differ.
struct TipoNota : FaceEnvio,
                  FaceAcompanhamento,
                  FaceEditorNFe,
                  FaceControle,
                  FaceCancelamento,
                  FaceFonteFiscal,
                  FaceRelatorios
{
    QString nome;            ///< for people: "Notas Fiscais (Comercial)"
    QString sigla;           ///< the family tag of unions and the data editor: "FP", "FG", "FD", "LF", "CN"
    /// The family's other tags where other parts of the system name it ("CM" of the RMA's
    /// correction letter, "CF" of its numbering, "CP" of the fiscal files' sources).
    QStringList outrasSiglas;
    VarianteNota variante = VarianteNota::Papel;

    QString tabela;          ///< the header table: "FatPed"
    QString tabelaItens;     ///< the items: "FatPe2"
    /// The key columns, in the order of ChaveNota's fields ("CODEMP", "DTERES", "NUMRES", ...).
    QStringList colunasChave;
    QString colunaId;        ///< the surrogate key ("ID_FATPED"); empty when none
    QString colunaNumero = QStringLiteral("NRONFS"); ///< the note number of the NF-e files
    QString colunaSituacao;  ///< the state word ("SITFAT")
    /// The state word of an issued note, the one a note waiting to be sent holds ("Faturado";
    /// a return's entry note: "Devolvido").
    QString situacaoEmitida = QStringLiteral("Faturado");
    QString colunaEmissao;   ///< the issue date ("DTEFAT")
    /// The family's notes in the check of an NF-e number another note of the company already
    /// holds: the caption of a note found there ("Faturamento          - "), the tag its line
    /// goes by (empty: sigla) and its date column (empty: colunaEmissao). No caption: not checked.
    QString rotuloNumeroNFe;
    QString siglaNumeroNFe;
    QString colunaDataNumeroNFe;

    /// The chain after the editor, the issue last; the steps run with the chain's key.
    std::vector<PassoCadeia> passos;
    /// How the issue step issues the note.
    const EstrategiaEmissao *emissao = nullptr;

    const FaceEnvio &envio() const { return *this; }
    const FaceAcompanhamento &faceAcompanhamento() const { return *this; }
    const FaceEditorNFe &editorNFe() const { return *this; }
    const FaceControle &controle() const { return *this; }
    const FaceCancelamento &cancelamento() const { return *this; }

    /// The tag or one of the other tags (case and blanks ignored).
    bool temSigla(const QString &s) const;
    /// What a declared facet lacks, as "facet: field" lines; empty when every declared facet
    /// is complete.
    QStringList faltas() const;

    /// The key's values by column name (the parameters of a statement that names them ":CODEMP").
    QVariantMap parametrosChave(const ChaveNota &chave) const;
    /// "T.CODEMP = :CODEMP and T.DTERES = :DTERES ..." over the key (`prefixo` "T." or empty).
    QString condicaoChave(const QString &prefixo = {}) const;
    /// The key read from a row's values by column name (case ignored).
    ChaveNota chaveDe(const std::function<QVariant(const QString &coluna)> &valor) const;
    /// The key's values in the order of colunasChave.
    QVariantList valoresChave(const ChaveNota &chave) const;
    /// The key's columns joined by ";" (a query's key fields, a detail's master link).
    QString camposChave() const { return colunasChave.join(QLatin1Char(';')); }
};

/// The kinds the program knows: each subsystem's library registers its own at start-up.
namespace TiposNota {
/// Adds a kind (one registration per kind; a second one with the same tag and variant replaces
/// the first). The kind lives as long as the program. A kind whose identity or a declared facet
/// is incomplete (TipoNota::faltas) is refused with std::invalid_argument naming what it lacks.
void registra(const TipoNota &tipo);
/// Removes a kind (tests that declare their own); the kind it had replaced, if any, is the
/// registered one again.
void remove(const TipoNota &tipo);
/// Every registered kind, in the order registered.
std::vector<const TipoNota *> todos();
/// The kind of a tag and variant; null when none was registered.
const TipoNota *busca(const QString &sigla, VarianteNota variante);
/// The kind of a tag or one of its other tags, and variant; null when none was registered.
const TipoNota *daSigla(const QString &sigla, VarianteNota variante);
/// The NF-e kind whose notes the NF-e data editor opens for a tag or one of its other tags
/// (blanks and case ignored): a registered one that declares the editor's facet; null for any
/// other tag.
const TipoNota *daEdicaoNFe(const QString &sigla);
/// The note tables of the check of an NF-e number already used (services/NFeUtil), one per
/// table, as the registered kinds declare them (TipoNota::rotuloNumeroNFe), in their order.
QList<TabelaNumeroNFe> tabelasNumeroNFe();
}
