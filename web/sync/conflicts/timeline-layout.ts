import type { StoredTransaction } from '../../store/transactions/transaction';

/** The branch graph's palette, in the order rows take it. */
export const TIMELINE_PALETTE = ['blue', 'lila', 'green', 'petrol', 'orange', 'grey', 'red', 'yellow'] as const;
export type TimelineColorName = (typeof TIMELINE_PALETTE)[number];

export const SERVER_MACHINE_ID = '<server>';
export const THIS_COMPUTER = 'This Computer';

export interface TimelineNode {
  transaction: StoredTransaction;
  x: number;
  y: number;
  branchIndex: number;
  machineId: string | undefined;
  machineName?: string;
  parent?: TimelineNode;
  children: TimelineNode[];
  deleted: boolean;
  isSelected: boolean;
  branchColor: string;
  branchColorName: TimelineColorName;
}

export interface TimelineBranch {
  nodes: TimelineNode[];
  branchIndex: number;
  startNode: TimelineNode;
  endNode: TimelineNode;
  machineId: string | undefined;
  machineName: string;
  color: string;
  colorName: TimelineColorName;
}

export interface TimelineLayout {
  branches: TimelineBranch[];
  nodes: TimelineNode[];
  viewBox: { minX: number; minY: number; width: number; height: number };
}

export interface TimelineGeometry {
  margin: number;
  branchSpacing: number;
  nodeSpacing: number;
  radius: number;
}

const byNumber = (a: TimelineNode, b: TimelineNode) => a.transaction.number - b.transaction.number;
const colorToken = (name: TimelineColorName) => `var(--modi-${name})`;

interface Group {
  id: number;
  nodes: TimelineNode[];
  machineId: string | undefined;
}

/** The graph of all transactions: one node per transaction, one row per branch, rows shared where they never overlap. */
export function buildTimelineLayout(transactions: readonly StoredTransaction[], thisMachineId: string | undefined, geometry: TimelineGeometry): TimelineLayout {
  if (transactions.length === 0) return { branches: [], nodes: [], viewBox: { minX: 0, minY: 0, width: 100, height: 100 } };
  const nodes = linkedNodes(transactions);
  const groups = shareRows(orderGroups(branchGroups(nodes)));
  const branches = nameAndColour(groups, thisMachineId);
  for (const node of nodes) {
    node.x = geometry.margin + node.transaction.number * geometry.nodeSpacing;
    node.y = geometry.margin + node.branchIndex * geometry.branchSpacing;
  }
  return { branches, nodes, viewBox: viewBoxOf(nodes, geometry.margin + geometry.radius) };
}

function linkedNodes(transactions: readonly StoredTransaction[]): TimelineNode[] {
  const nodes = [...transactions]
    .sort((a, b) => a.number - b.number)
    .map<TimelineNode>((transaction) => ({
      transaction,
      x: 0,
      y: 0,
      branchIndex: 0,
      machineId: transaction.sync?.machineId,
      children: [],
      deleted: transaction.sync?.deleted === 1,
      isSelected: false,
      branchColor: '',
      branchColorName: TIMELINE_PALETTE[0],
    }));
  const byId = new Map(nodes.map((node) => [node.transaction.internalId, node]));
  for (const node of nodes) {
    const parent = node.transaction.basedOn ? byId.get(node.transaction.basedOn) : undefined;
    if (!parent) continue;
    node.parent = parent;
    parent.children.push(node);
  }
  return nodes;
}

/** From the newest tip down: each tip claims its ancestry until it meets an earlier claim. */
function branchGroups(nodes: TimelineNode[]): Group[] {
  const branchOf = new Map<TimelineNode, number>();
  let counter = 1;
  for (let i = nodes.length - 1; i >= 0; i--, counter++) {
    for (let node: TimelineNode | undefined = nodes[i]; node && !branchOf.has(node); node = node.parent) branchOf.set(node, counter);
  }
  const groups = new Map<number, TimelineNode[]>();
  for (const node of nodes) groups.set(branchOf.get(node)!, [...(groups.get(branchOf.get(node)!) ?? []), node]);
  return [...groups.entries()]
    .sort(([a], [b]) => a - b)
    .map(([id, members]) => {
      const sorted = members.sort(byNumber);
      return { id, nodes: sorted, machineId: sorted.at(-1)!.machineId };
    });
}

function orderGroups(groups: Group[]): Group[] {
  const start = (group: Group) => group.nodes[0]!.transaction.number;
  const end = (group: Group) => group.nodes.at(-1)!.transaction.number;
  return [...groups].sort((a, b) => start(a) - start(b) || end(b) - end(a) || a.id - b.id);
}

/** A later group moves into the first earlier row of its machine that has none of its numbers. */
function shareRows(groups: Group[]): Group[] {
  const rows = [...groups];
  for (let e = 1; e < rows.length; ) {
    const candidate = rows[e]!;
    const numbers = new Set(candidate.nodes.map((node) => node.transaction.number));
    const host = rows
      .slice(0, e)
      .find((row) => row.machineId === candidate.machineId && row.nodes.every((node) => !numbers.has(node.transaction.number)));
    if (!host) {
      e++;
      continue;
    }
    host.nodes = [...host.nodes, ...candidate.nodes].sort(byNumber);
    rows.splice(e, 1);
  }
  return rows;
}

function nameAndColour(groups: Group[], thisMachineId: string | undefined): TimelineBranch[] {
  const names = new Map<string | undefined, string>([
    [thisMachineId, THIS_COMPUTER],
    [SERVER_MACHINE_ID, 'Server'],
  ]);
  const colours = new Map<string | undefined, number>();
  let computers = 0;
  return groups.map((group, branchIndex) => {
    if (!colours.has(group.machineId)) colours.set(group.machineId, colours.size);
    if (!names.has(group.machineId)) names.set(group.machineId, `Computer ${++computers}`);
    const colorName = TIMELINE_PALETTE[colours.get(group.machineId)! % TIMELINE_PALETTE.length]!;
    const color = colorToken(colorName);
    for (const node of group.nodes) {
      node.branchIndex = branchIndex;
      node.branchColor = color;
      node.branchColorName = colorName;
      const machineName = names.get(node.machineId);
      if (machineName === undefined) delete node.machineName;
      else node.machineName = machineName;
    }
    return {
      nodes: group.nodes,
      branchIndex,
      startNode: group.nodes[0]!,
      endNode: group.nodes.at(-1)!,
      machineId: group.machineId,
      machineName: names.get(group.machineId)!,
      color,
      colorName,
    };
  });
}

function viewBoxOf(nodes: TimelineNode[], widen: number): TimelineLayout['viewBox'] {
  const xs = nodes.map((node) => node.x);
  const ys = nodes.map((node) => node.y);
  const [minX, minY] = [Math.min(...xs) - widen, Math.min(...ys) - widen];
  return { minX, minY, width: Math.max(...xs) + widen - minX, height: Math.max(...ys) + widen - minY };
}

/** The one path from transaction 0 through the node to its tip. */
export function linearPathThrough(node: TimelineNode): TimelineNode[] {
  const path = [node];
  for (let current = node; current.children.length > 0; ) {
    if (current.children.length > 1) throw new Error('Branch has multiple children');
    current = current.children[0]!;
    path.push(current);
  }
  for (let current = node.parent; current; current = current.parent) path.unshift(current);
  if (path[0]!.transaction.number !== 0) throw new Error('Branch does not start with transaction 0');
  return path;
}
