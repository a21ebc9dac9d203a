#pragma once

#include <functional>

#include <QDate>
#include <QDateTime>
#include <QString>

// Filling, alignment and cleaning. "Trim" removes every character with a code from 0 to 32
// at both ends.

QString TrimTexto(const QString &texto);
QString PreencheZeros(const QString &texto, int largura);
QString ZerosEsquerda(const QString &texto, int largura);
QString PreencheEspacos(const QString &texto, int largura);
QString AlinhaValor(const QString &texto, int largura);
QString RepeteTexto(const QString &texto, int vezes);
QString SoNumeros(const QString &texto);
QString RemoveEspacos(const QString &texto);
QString LimpaBordas(const QString &texto);
QString FormataCodigo(const QString &texto);
QString FormataCNPJCPF(const QString &texto);
bool CaracteresIguais(const QString &texto);
QString IIfStr(bool condicao, const QString &seVerdade, const QString &seFalso);

// Numbers and SQL literals.

/// «1.234,56» -> «1234.56»; empty or blank -> "0,00".
QString ValorSQL(const QString &texto);
/// (2, 1234.5) -> «1234.50».
QString FormataDecimalPonto(int decimais, double valor);
bool TemDecimais(double valor);
/// Half away from zero, after cutting the representation error below 15 significant digits.
double Arredonda(double valor, int decimais);
/// The amount in Portuguese words, upper case, as printed on notes and instalment bills.
QString ValorExtenso(double valor);

// Dates.

/// A date in a Qt format ("dd/MM/yyyy", "dddd, d 'de' MMMM"), with the program's day and month
/// names ("Dom", "Segunda", "Mar", "Março"); every date the program writes goes through it.
QString FormataData(const QDate &data, const QString &formato = QStringLiteral("dd/MM/yyyy"));
QString FormataData(const QDateTime &data, const QString &formato);
/// "mm/dd/yyyy".
QString DataSQL(const QDate &data);
QString MesExtenso(const QDate &data);

// Lists to the clipboard: the items or clients that still use a tax code, one per line ending
// in CR. True when at least one was found; the clipboard is left alone otherwise.

bool CopiaProdutosST(const QString &codigo, const QString &direcao);
bool CopiaProdutosIPI(const QString &codigo, const QString &direcao);
bool CopiaProdutosICMS(const QString &codigo, const QString &direcao);
bool CopiaClientesPfa(const QString &codigo);

// Work-table keys.

/// 22 characters: ddMMyyyyhhmmss, the user code padded to 3 and a random number below 50000
/// padded to 5. Uses the clock and the random source below.
QString GeraSeqArq();

/// The clock and random source of GeraSeqArq; tests replace them. An empty function restores
/// the default (current time, QRandomGenerator::global()).
void DefineRelogio(std::function<QDateTime()> relogio);
void DefineSorteio(std::function<int(int limite)> sorteio);

/// The name an entry form records for a navigation key, to tell how the focus left a box:
/// "TAB", "ENTER", "ESC", "LEFT", "UP", "RIGHT", "DOWN"; empty for any other key.
QString NomeTeclaNavegacao(int tecla);
