#pragma once

#include <optional>

#include <stdexcept>

#include <QDate>
#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QProcessEnvironment;

/// The values the NF-e program leaves in Config.ini [PASSNFE] after a run.
struct TNFeDados
{
    QString Chave;
    QString Duplicidade;
    QString Denegada;
    QString DepcSefaz;
};

// Access key and check digit.

/// Input that cannot make a 44-digit access key; the text says what is wrong.
class ErroChaveNFe : public std::runtime_error
{
public:
    explicit ErroChaveNFe(const QString &mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromStdString(what()); }
};

/// The provisional 44-digit access key: state, year and month of the date, the CNPJ's
/// digits, model, series, number, a numeric code (number + 2 × ddMMyy, its last nine digits)
/// and the check digit. The CNPJ may carry ".", "-" and "/" and must hold 14 digits; the state
/// code has two digits, the model at most two, the series at most three, the number one to
/// nine. Anything else throws ErroChaveNFe. The last argument is kept for the callers'
/// protocol and not used.
QString GeraChaveNFe(int codigoUf, const QString &cnpj, int modelo, const QDate &emissao, int serie, int numero,
                     int naoUsado = 0);
/// Modulus 11 with weights 2..`pesoMaximo` from the right, back to 2 after it (9: the access
/// key's and the CNPJ's digits; 11: the CPF's, whose weights never wrap): "0".."9"; "0" for an
/// empty text and "X" when the text holds anything but digits.
QString DigitoMod11(const QString &digitos, int pesoMaximo = 9);

/// Free text made fit for the NF-e request files: trimmed, accents folded, degree and
/// superscript signs removed, every "&", "<", ">" and double quote escaped, the first
/// apostrophe made a blank and the second "&#39;", runs of blanks reduced to one.
QString LimpaTextoXML(const QString &texto);
/// The escapes LimpaTextoXML writes undone: the text as the NF-e carries it.
QString DesfazEscapesXML(const QString &texto);

// Config.ini beside the program (the settings folder): the keys exchanged with the NF-e
// program. Reading never fails; a write the system refuses throws an error naming the file.

QString ArquivoConfigNFe();
void LeDadosNFe(TNFeDados &dados);
TNFeDados LeDadosNFe();
void GravaChaveNFe(const QString &chave);
void LimpaConfirmaDPEC();
QString LeConfirmaDPEC();
void LimpaProtocoloDPEC();
QString LeProtocoloDPEC();

/// Returns when NFeQuarvel2.ini exists in the settings folder; otherwise warns and ends the
/// caller's action with the silent abort.
void VerificaIniNFe();

// External programs.

/// How a run of an external program ended.
struct ExecucaoPrograma
{
    enum Estado { Terminou, NaoIniciou, TempoEsgotado };
    Estado estado = NaoIniciou;
    int codigoSaida = 0; ///< -2 when it crashed
    QString saida;       ///< its standard output
    QString erro;        ///< why it did not start
};

/// Starts the program with its arguments (never split from one string) in the working folder
/// (empty: the current one) with the environment, and waits for its end at most esperaMs
/// (negative: no limit). Meanwhile a local event loop keeps the windows painting while every
/// visible top-level window is disabled and the person's input waits; a run that outlasts the
/// wait is ended (so no late answer of it is taken for a later run's).
ExecucaoPrograma ExecutaPrograma(const QString &programa, const QStringList &argumentos, const QString &pastaTrabalho,
                                 const QProcessEnvironment &ambiente, int esperaMs);

/// The text a program wrote: the NF-e and correction-letter programs write Windows-1252, as
/// their files; bytes that read whole as UTF-8 are taken as UTF-8.
QString TextoDoPrograma(const QByteArray &bytes);

/// Starts the program with its arguments (never split from one string) and waits for it to
/// end, with no time limit; meanwhile the windows repaint but take no input. 0 when it ran,
/// -1 when it could not be started; the exit code is not read. The show mode is kept for the
/// callers' protocol (1: a normal window).
int ExecutarEsperar(const QString &programa, const QStringList &argumentos, int modoExibicao = 1);

/// The same run, answering the program's exit code: -1 when it could not be started, -2 when
/// it crashed.
int ExecutaAguardandoSaida(const QString &programa, const QStringList &argumentos);

// Mail body template.

/// Every occurrence of the placeholder in every line replaced (left to right, so a replacement
/// that holds the placeholder itself is not expanded again). An empty placeholder changes nothing.
QString SubstituirNoTexto(const QString &marcador, const QString &substituto, const QString &texto);
void SubstituirNoMemo(const QString &marcador, const QString &substituto, QPlainTextEdit *memo);

// Checks before issuing a note.

/// A note table that may hold an electronic note number, as its family declares it: the tag
/// the warning's line names, the table, its date column and the line's caption.
struct TabelaNumeroNFe
{
    QString tag;    ///< "FP"
    QString tabela; ///< "FATPED"
    QString data;   ///< "DTEFAT"
    QString rotulo; ///< "Faturamento          - "
};
/// True, after the warning "Número informado já utilizado em outra NF em ...", when an
/// electronic note of the company already has that number in any of the note tables.
bool NumeroNFeUtilizado(int numero, int codEmp, const QList<TabelaNumeroNFe> &tabelas);
/// The warning's text for rows (table tag, number, date) in the order found; empty when none.
struct NotaUtilizada
{
    QString tabela; ///< the table's tag ("FP")
    int numero = 0;
    QDate data;
};
QList<NotaUtilizada> NotasComNumero(int numero, int codEmp, const QList<TabelaNumeroNFe> &tabelas);
QString TextoNumeroUtilizado(const QList<NotaUtilizada> &notas, const QList<TabelaNumeroNFe> &tabelas);

/// Asks "Visualizar" or "Alterar" before the NF-e data editor opens: true for "&Alterar".
bool PerguntaAlterarNFe();
/// The same question with its third answer: true "&Alterar", false "&Visualizar", none when it
/// was closed or left with Esc (nothing is opened then).
std::optional<bool> PerguntaAlterarOuVisualizarNFe();
