#pragma once

#include <QByteArray>
#include <QString>

// The XML signature the NF-e carries (XML-DSig enveloped, RSA-SHA1, inclusive C14N, the
// certificate in KeyInfo), made with the stand-in's test certificate through libxmlsec1.

namespace standin {

/// The test certificate and its key: the files made with the build beside the executable, or
/// those [Assinatura] `Certificado` and `Chave` of NFeQuarvel2.ini name.
struct Certificado
{
    QString certificado; ///< PEM
    QString chave;       ///< PEM, without a password
};

/// Signs the element whose `Id` attribute is `id`: the signature becomes the last child of its
/// parent. With `digVal`, the digest is also written into the first `infProt` of the document,
/// before its `cStat`. Empty bytes and the reason in `erro` when it cannot be signed.
QByteArray assina(const QByteArray &xml, const QString &id, const Certificado &certificado, QString *erro,
                  bool digVal = false);

} // namespace standin
