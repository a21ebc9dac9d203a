#pragma once

#include <QString>
#include <QVector>

// The records of the NF-e request file as declared lists of fields: code, width, encoding and
// source. The writers of every note family format their values through these lists and the
// reader (LeitorPedido.h) cuts and checks a file with them.

namespace nfe {

/// How a field's value is written.
enum class Codificacao {
    Literal,       ///< the declared text, exactly
    Texto,         ///< folded and escaped (LimpaTextoXML), trimmed, cut to the width, blank-padded
    TextoInteiro,  ///< as Texto, but a longer value is refused instead of cut
    Simples,       ///< trimmed, cut to the width, blank-padded; no folding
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
};

struct CampoPedido
{
    int numero = 0;         ///< 1-based, as the record tables number them
    int largura = 0;        ///< width; the widest for a field of variable width
    Codificacao codificacao = Codificacao::Literal;
    int decimais = 0;       ///< Valor
    QString literal;        ///< Literal
    QString fonte;          ///< what the field holds, for messages ("chave de acesso (SeqNfe)")
    int larguraMinima = -1; ///< a field of variable width (at most one per record): its narrowest
    bool soDigitos = false; ///< ComoEsta: digits only
    QString permitidos;     ///< when not empty: the values the field may hold (regular expression)
    bool opcional = false;  ///< a value the field cannot hold is sent empty (and told), not refused

    bool variavel() const { return larguraMinima >= 0 && larguraMinima != largura; }
};

struct RegistroPedido
{
    QString codigo;
    QVector<CampoPedido> campos; ///< field 1 is the code itself
    /// The line's length when every field has its declared width (the variable one its widest).
    int comprimento() const;
    const CampoPedido *campo(int numero) const;
};

/// Every record a request file may hold, in the order of the commercial note.
const QVector<RegistroPedido> &registrosPedido();
/// The record of a code; null for an unknown one.
const RegistroPedido *registroPedido(const QString &codigo);

/// The record codes.
namespace reg {
inline constexpr char Cabecalho[] = "QV0201";
inline constexpr char Contingencia[] = "QV1201";
inline constexpr char Identificacao[] = "QV0202";
inline constexpr char Emitente[] = "QV0203";
inline constexpr char Destinatario[] = "QV0204";
inline constexpr char Entrega[] = "QV0205";
inline constexpr char Produto[] = "QV020600";
inline constexpr char InfAdicProduto[] = "QV1206";
inline constexpr char Lote[] = "QV3207";
inline constexpr char Medicamento[] = "QV4207";
inline constexpr char ICMS[] = "QV020701";
inline constexpr char ICMSUFDestino[] = "QV2207";
inline constexpr char IPI[] = "QV020801";
inline constexpr char PISCOFINS[] = "QV020901";
inline constexpr char Totais[] = "QV0210";
inline constexpr char Transporte[] = "QV0211";
inline constexpr char Exportacao[] = "QV1211";
inline constexpr char Fatura[] = "QV0212";
inline constexpr char Duplicata[] = "QV0213";
inline constexpr char InfAdicionais[] = "QV0214";
} // namespace reg

/// The literal "           0.00" of the amount fields the client never fills.
inline constexpr char ZeroFixo[] = "           0.00";

} // namespace nfe
