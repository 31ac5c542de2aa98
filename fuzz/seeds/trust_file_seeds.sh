#!/usr/bin/env bash
# The trust_file harness's seeds, made by the openssl command: a device's trust files as the
# tests write them (a certificate, a chain of three, a certificate with its key, a bundle
# taken from the host's), the other kinds of block a PEM file may hold (a revocation list,
# a certificate with trust settings, keys locked by a pass phrase in both forms, a block of
# no known kind), and damaged ones (a cut block, a block without its end, a locked
# certificate, text that is not base64).
# Usage: fuzz/seeds/trust_file_seeds.sh CORPUS_DIR
set -euo pipefail
out="$(cd "${1:?usage: trust_file_seeds.sh CORPUS_DIR}" && pwd)/trust_file"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cd "$work"
key="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
printf 'basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n' >ca.ext
printf 'subjectAltName=IP:127.0.0.1\n' >leaf.ext
{
  openssl req -x509 $key -days 3650 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout server.key -out server.pem
  openssl req -x509 $key -days 3650 -subj /CN=root -addext basicConstraints=critical,CA:TRUE \
    -addext keyUsage=critical,keyCertSign,cRLSign -keyout root.key -out root.pem
  openssl req $key -subj /CN=intermediate -keyout mid.key -out mid.csr
  openssl x509 -req -in mid.csr -CA root.pem -CAkey root.key -set_serial 2 -days 3650 -extfile ca.ext -out mid.pem
  openssl req $key -subj /CN=127.0.0.1 -keyout leaf.key -out leaf.csr
  openssl x509 -req -in leaf.csr -CA mid.pem -CAkey mid.key -set_serial 3 -days 3650 -extfile leaf.ext -out leaf.pem
  openssl x509 -in server.pem -trustout -addtrust serverAuth -addreject clientAuth -out trusted.pem
  openssl pkey -in server.key -aes128 -passout pass:seed -out locked_pkcs8.pem
  openssl ec -in server.key -aes128 -passout pass:seed -out locked_ec.pem
  printf '[ca]\ndefault_ca=d\n[d]\ndatabase=index.txt\ncrlnumber=crlnumber\ndefault_md=sha256\ndefault_crl_days=3650\n' >ca.cnf
  : >index.txt
  echo 01 >crlnumber
  openssl ca -config ca.cnf -gencrl -keyfile root.key -cert root.pem -out root.crl
} >/dev/null 2>&1
cp server.pem "$out/certificate.pem"
cat leaf.pem mid.pem root.pem >"$out/chain_of_three.pem"
cat server.pem server.key >"$out/certificate_and_key.pem"
cat root.pem root.crl >"$out/root_and_revocations.pem"
cp trusted.pem "$out/trust_settings.pem"
cat server.pem locked_pkcs8.pem locked_ec.pem >"$out/locked_keys.pem"
printf -- '-----BEGIN NOTE-----\naGk=\n-----END NOTE-----\n' | cat - server.pem >"$out/unknown_block.pem"
head -c 300 server.pem >"$out/cut_block.pem"
sed '/-----END/d' server.pem >"$out/no_end.pem"
{ echo '-----BEGIN CERTIFICATE-----'; echo 'Proc-Type: 4,ENCRYPTED'
  echo 'DEK-Info: AES-128-CBC,00112233445566778899AABBCCDDEEFF'; echo; sed '1d' server.pem; } >"$out/locked_certificate.pem"
printf -- '-----BEGIN CERTIFICATE-----\n*not base64*\n-----END CERTIFICATE-----\n' >"$out/not_base64.pem"
bundle=/etc/ssl/certs/ca-certificates.crt
if [ -f "$bundle" ]; then
  awk '/-----BEGIN CERTIFICATE-----/ { n++ } n <= 6' "$bundle" >"$out/host_bundle_part.pem"
fi
