function FindProxyForURL(url, host) {
  if (/^(a|a)*$/.test('a'.repeat(40) + 'b')) return 'PROXY p:1';
  return 'DIRECT';
}
