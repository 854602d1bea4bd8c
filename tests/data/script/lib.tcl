proc libgreet {who} {
    return "hello $who"
}
