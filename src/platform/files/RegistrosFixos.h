#pragma once

#include <functional>
#include <variant>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// Files of fixed-width records, as other programs of the suite read and write them: a layout
// declares each record (its code and its fields: width, kind, source) and the file's code page;
// one writer formats values into lines by it and one reader cuts a file back into fields and
// checks every field against its declaration. A format (the NF-e request, a fiscal export, a
// bank file) is a layout and the code that picks the values.

namespace fixos {

/// How a field's value is written (and what the reader accepts there).
enum class Codificacao {
    Literal,       ///< the declared text, exactly
    Texto,         ///< cleaned by the layout (LayoutFixo::limpaTexto), trimmed, cut to the width, blank-padded
    TextoInteiro,  ///< as Texto, but a longer value is refused instead of cut
    Simples,       ///< trimmed, cut to the width, blank-padded; no cleaning
    TextoLivre,    ///< a long free text already composed by the writer: cut to the width, blank-padded
    Digitos,       ///< only the digits, blank-padded; more digits than the width are refused
    Zeros,         ///< only the digits, zero-padded on the left; more digits than the width are refused
    Numero,        ///< a non-negative integer, zero-padded on the left; longer is refused
    NumeroDireita, ///< a non-negative integer, blank-padded on the left
    DoisDigitos,   ///< an integer 0..99 as two digits
    Valor,         ///< an amount with its decimals ("." as the point), right-aligned; longer is refused
    Data,          ///< yyyy-mm-dd
    DataHora,      ///< yyyy-mm-dd hh:mm:ss
    DataBarra,     ///< dd/mm/yyyy
    ComoEsta,      ///< the value as given (digits when the field says so), of exactly its width
    DataCompacta,  ///< yyyymmdd
    ValorSemPonto, ///< an amount or quantity as digits only, its `decimais` implied, zero-padded on the left;
                   ///< a negative one or one longer than the field is refused
    Inscricao,     ///< a registration as given, trimmed, blank-padded; "ISENTO" when empty; longer is refused
};

struct CampoFixo
{
    int numero = 0;         ///< 1-based, as the record tables number them
    int largura = 0;        ///< width; the widest for a field of variable width
    Codificacao codificacao = Codificacao::Literal;
    int decimais = 0;       ///< Valor, ValorSemPonto
    QString literal;        ///< Literal
    QString fonte;          ///< what the field holds, for messages ("chave de acesso (SeqNfe)")
    int larguraMinima = -1; ///< a field of variable width (at most one per record): its narrowest
    bool soDigitos = false; ///< ComoEsta: digits only
    QString permitidos;     ///< when not empty: the values the field may hold (regular expression)
    bool opcional = false;  ///< a value the field cannot hold is written empty (and told), not refused

    bool variavel() const { return larguraMinima >= 0 && larguraMinima != largura; }
};

struct RegistroFixo
{
    QString codigo;
    QVector<CampoFixo> campos; ///< field 1 is the code itself
    /// The line's length when every field has its declared width (the variable one its widest).
    int comprimento() const;
    const CampoFixo *campo(int numero) const;
};

/// The code page of a file's text.
enum class CodigoPagina { Windows1252, Utf8 };

/// The records a file may hold, its code page and line end, and how a Texto field is cleaned.
class LayoutFixo
{
public:
    LayoutFixo(QVector<RegistroFixo> registros, CodigoPagina pagina = CodigoPagina::Windows1252,
               std::function<QString(const QString &)> limpaTexto = {});

    const QVector<RegistroFixo> &registros() const { return m_registros; }
    /// The record of a code; null for an unknown one.
    const RegistroFixo *registro(const QString &codigo) const;
    /// The record a line starts with (the longest code that fits); null when none.
    const RegistroFixo *registroDaLinha(QStringView linha) const;
    CodigoPagina pagina() const { return m_pagina; }
    /// The cleaning of a Texto field (the text itself when the layout gives none).
    QString limpaTexto(const QString &t) const { return m_limpa ? m_limpa(t) : t; }
    /// Whether the character can be written in the layout's code page.
    bool cabe(QChar c) const;
    /// The line's bytes in the code page (the line's characters fit, cabe()).
    void codifica(QStringView linha, QByteArray &saida) const;
    QString decodifica(const QByteArray &bytes) const;

private:
    QVector<RegistroFixo> m_registros;
    CodigoPagina m_pagina;
    std::function<QString(const QString &)> m_limpa;
    QHash<QString, int> m_indice;
    QVector<int> m_tamanhosCodigo; ///< the lengths of the codes, longest first
};

/// An exact amount: units of 10^-escala (1234.56 is 123456 at escala 2).
struct Quantia
{
    qint64 unidades = 0;
    int escala = 0;
};

/// A field's value before its encoding: nothing (a literal field), a text, an integer, an
/// amount, a date or a moment.
using ValorFixo = std::variant<std::monostate, QString, qint64, Quantia, QDate, QDateTime>;

/// One line of text: every CR LF becomes one blank, and so does every other control
/// character (a lone CR or LF, a tab).
QString linhaUnica(const QString &texto);

/// Appends the field's text to the line, by its encoding; false (and the reason in `erro`)
/// when the value is refused, the line then left as it was. `largura` chooses the width of a
/// field of variable width (the declared width otherwise).
bool acrescentaCampo(QString &linha, const LayoutFixo &layout, const CampoFixo &campo, const ValorFixo &valor,
                     QString *erro, int largura = -1);
/// The field's text alone; an empty text and the reason in `erro` when the value is refused.
QString formataCampo(const LayoutFixo &layout, const CampoFixo &campo, const ValorFixo &valor, QString *erro,
                     int largura = -1);

/// Writes records by a layout into the bytes of a file: each line in the code page, ended by
/// CR LF. A refused value keeps the line out and leaves a message naming the record and the
/// field; a field's text never takes more than its width. The records written are counted by
/// code, for the trailer records that tell how many of each a file holds.
class EscritorFixo
{
public:
    explicit EscritorFixo(const LayoutFixo &layout) : m_layout(layout) {}

    /// One record: a value per declared field (field 1 included: the code is a literal).
    /// `larguraVariavel` is the width of its variable field. False when a value was refused:
    /// "<source> (<code> campo <n>): <reason>" for each is appended to `erros`.
    bool registro(const RegistroFixo &r, const QVector<ValorFixo> &valores, QStringList &erros, int larguraVariavel = -1);
    const QByteArray &conteudo() const { return m_conteudo; }
    /// Optional fields written empty because their value does not fit:
    /// "<source> (<code> campo <n>): <reason>; enviado em branco." each.
    const QStringList &avisos() const { return m_avisos; }
    /// Records of `codigo` written so far (refused ones are not counted).
    qint64 quantos(const QString &codigo) const { return m_contagem.value(codigo); }
    /// Records written so far, of every code.
    qint64 total() const { return m_total; }

private:
    const LayoutFixo &m_layout;
    QByteArray m_conteudo;
    QStringList m_avisos;
    QHash<QString, qint64> m_contagem;
    qint64 m_total = 0;
};

/// A fault of a file: record code, 1-based line, 1-based field number (0: the whole line).
struct ErroFixo
{
    QString registro;
    int linha = 0;
    int campo = 0;
    QString mensagem;
    /// "QV0202, linha 3, campo 16: ..." (no field part for a whole-line fault).
    QString texto() const;
};

struct RegistroLido
{
    QString codigo;     ///< e.g. "QV0202"
    int linha = 0;      ///< 1-based line in the file
    QStringList campos; ///< field values in declared order, as written (decoded from the code page)
    /// Field n (1-based, as the record tables number them); empty when absent.
    QString campo(int n) const;
};

struct ArquivoLido
{
    QVector<RegistroLido> registros;
    QVector<ErroFixo> erros;
    bool valido() const { return erros.isEmpty(); }
    /// The records of one code, in file order.
    QVector<RegistroLido> doCodigo(const QString &codigo) const;
};

/// Checks every line: text of the code page, CR LF after every line (the last included), a
/// known record code, each field's width and kind (text, digits, zero-padded, amount with its
/// decimals, date, literal, allowed values). A faulty line is reported and, as far as its
/// fields could be cut, still returned.
ArquivoLido le(const LayoutFixo &layout, const QByteArray &conteudo);
/// The same for a file; an unreadable file is one fault on line 0.
ArquivoLido leArquivo(const LayoutFixo &layout, const QString &caminho);

} // namespace fixos
