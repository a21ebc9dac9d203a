#pragma once

#include <exception>
#include <functional>
#include <optional>

#include <QString>

class QWidget;

/// A row of GerMsg: the message of a constraint for one table, and the column to focus.
struct MensagemRestricao
{
    QString desMsg;
    QString cmpMsg;
};

/// What the translation asks of the program around it; empty members answer "nothing".
struct AmbienteTraducao
{
    /// GerMsg row of (constraint, table); may throw (the failure is handled in turn).
    std::function<std::optional<MensagemRestricao>(const QString &codMsg, const QString &tabMsg)> buscaMensagem;
    /// Display label of a column on the active form (the name itself when none).
    std::function<QString(const QString &coluna)> rotuloDoCampo;
    /// The active form writes this table (a modify statement of one of its queries names it).
    std::function<bool(const QString &tabela)> tabelaGravadaNoForm;
};

/// The Portuguese message of an engine error and the column whose editor gets the focus.
struct ErroTraduzido
{
    QString mensagem;
    QString campo;
};

/// Translates a Firebird error (SQLCODE and the engine's text, its entries joined by " - ")
/// into the message the user sees. Pure apart from what the environment answers.
ErroTraduzido TraduzErroBanco(int sqlCode, const QString &textoMotor, const AmbienteTraducao &ambiente = {});

/// A message and its MostraMensagem kind.
struct AvisoErro
{
    QString mensagem;
    QString tipo;
};

/// The message of an exception that is not an engine error (dataset layer, conversion,
/// memory); nothing when the exception is to be shown with its own text.
std::optional<AvisoErro> TraduzExcecao(const std::exception &e, const std::function<QString(const QString &)> &rotulo = {});

/// Where a failed connection was going: the server text ("path" or "host:path"), the engine
/// user and the connection profile's file (where the database password and role live).
struct DestinoConexao
{
    QString servidor;
    QString usuario;
    QString arquivoPerfil;
};

/// The Portuguese message of an engine error while connecting or logging in, naming what to
/// check: the database path when the database is missing or cannot be written, the server when
/// it does not answer, the user and the profile when the server refuses the login. Other
/// errors keep the engine's text after a Portuguese first line.
QString TraduzErroConexao(const QString &textoMotor, const DestinoConexao &destino);

/// The application's error handler: shows the Portuguese message of the exception; for an
/// engine error that names a column it focuses the bound editor and ends with the silent
/// abort (ErroNoCampo).
void TrataExcecao(const std::exception &e);

/// Installs TrataExcecao as the Application's error handler.
void InstalaTratamentoErros();

/// The form the translation works on: the active window, else the window of the focus.
QWidget *FormAtivo();

/// Display label of the column on the active form: the first query of the form that knows the
/// column gives its label; the name itself when none does.
QString RotuloDoCampo(const QString &nome);

/// The caption of an input box as the person reads it on the form, without "&" and the closing
/// ":": its label (the label naming it as buddy, the label to its left or above it in its
/// layout, the row's label of a form layout), else the label of its bound column. Empty for
/// what is no input box or has no caption.
QString RotuloDaCaixa(const QWidget *caixa);

/// GerMsg row for a constraint and a table (bound parameters).
std::optional<MensagemRestricao> BuscaMensagemRestricao(const QString &codMsg, const QString &tabMsg);

/// The environment of the active form: GerMsg in dbMain, labels and modify statements of the
/// form's queries.
AmbienteTraducao AmbienteDoFormAtivo();
