#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// Reading the reply XML of the NF-e program (an authorised note, a cancellation event): the
// client takes four values from it line by line, as the program's files have always been read.

namespace nfe {

/// What the client takes from a reply XML.
struct RetornoXML
{
    QString protocolo; ///< the 15 characters after "<nProt>"
    QString motivo;    ///< the text between "<xMotivo>" and "</xMotivo>"
    QDate data;        ///< receipt date, from "<dhRecbto>" yyyy-mm-ddThh:mm:ss±hh:mm
    QString hora;      ///< receipt time, hh:mm:ss
    QString chave;     ///< the 44 characters after `infNFe versao="4.00" Id="NFe`; empty when none
};

struct LeituraRetorno
{
    RetornoXML retorno;
    /// Not empty when the reply cannot be taken (an unreadable receipt date): the whole reply
    /// is then refused, nothing of it is to be stored.
    QString erro;
    bool ok() const { return erro.isEmpty(); }
};

/// Applies the four tests to every line (CR LF, LF or CR ends a line); a later line that
/// matches overwrites what an earlier one gave. A document on one line is read from that line.
LeituraRetorno leRetornoXml(const QByteArray &conteudo);

} // namespace nfe
